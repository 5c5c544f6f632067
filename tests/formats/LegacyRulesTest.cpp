// Rules of older board files: legacy scope records into query texts (the count, group and
// rule-scope layouts), the order of the converted rules, the single-pad mask clean-up and the
// save-time warning.
#include "formats/LegacyRules.h"

#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/MessageBox.h"
#include "query/Scopes_Legacy.h"
#include "rules/RuleKinds.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

// Holds a board with rules and free pads plus helpers that run legacy records through the
// converter. The converter, the scripted answers and the message transcript live outside the
// fixture, so they are cleared around each test.
class LegacyRulesTest : public ::testing::Test {
protected:
    LegacyRulesTest() {
        platform::ClearMessageScript();
        platform::ClearMessageTranscript();
    }
    ~LegacyRulesTest() override {
        // Also runs when a failed ASSERT leaves a test before its commit, so a converter still
        // active doesn't reach the next test.
        DiscardLegacyRules();
        platform::ClearMessageScript();
    }

    // A rule of the kind on the board, after the rules added before it.
    template <class T = TRule>
    T* AddRule(Integer Kind) {
        auto R = CreateRuleByKind(Kind);
        // Taken before release(), since the board holds the rule afterwards. T has to fit the
        // class that CreateRuleByKind makes for this kind, otherwise the cast gives null.
        T* Raw = dynamic_cast<T*>(R.get());
        Board.AddPrimitive(R.release());
        // The board inserts new rules at the front; keep the order of adding as a reader does.
        TContainer* List = Board.GetRuleList(Kind);
        // Removing and adding again moves the rule to the end of its list; the list order matters
        // because the commit test compares it.
        List->Remove(Raw);
        List->Add(Raw);
        return Raw;
    }
    // The pad belongs to no component, and the scope records address it with the prefix Free: a
    // pad named 1 is Free-1.
    TPad* AddFreePad(const char* Name) {
        auto P = std::make_unique<TPad>();
        P->Name.Set(Name);
        P->Layer = eTopLayer;
        TPad* Raw = P.get();
        Board.AddPrimitive(P.release());
        return Raw;
    }
    // Parses both scopes, as the reader requires, but renders the first one only.
    std::string Scope1Of(std::string_view Record) {
        TScope S1, S2;
        ReadScopeCountRecord(Record, S1, S2);
        std::string Text;
        S1.BuildQueryText(&Board, Text);
        return Text;
    }
    // Returns the pointers in list order, so comparing with a vector checks both which rules are
    // left and how they are sorted.
    std::vector<TPrimitive*> RulesOf(Integer Kind) {
        std::vector<TPrimitive*> Out;
        TContainer* L = Board.GetRuleList(Kind);
        for (Integer I = 0; I < L->Count(); ++I) Out.push_back(static_cast<TPrimitive*>(L->GetItem(I)));
        return Out;
    }
    // Goes by the caption, so a plain notice in the transcript isn't counted as a question.
    static std::size_t Questions() {
        std::size_t N = 0;
        for (const auto& E : platform::MessageTranscript())
            if (E.Caption.find("Confirm") != std::string::npos) ++N;
        return N;
    }

    // Declared before Board, so it is built first and destroyed last, and its key mode covers the
    // board's whole life.
    TUpperCaseKeysScope FileKeys;
    TBoard Board;
};

// A Board sub-scope adds nothing beside another condition and gives All when it stands alone,
// while an empty record gives empty text and not All. Pin and Smd both map to IsPad, which appears
// once. In the region case 2.54mm is 100 mil, hence the second 100.00.
TEST_F(LegacyRulesTest, CountRecordSubScopesBecomeQueryTexts) {
    // Specification values begin with on/off flags, followed by the values. The pad case has
    // twelve flags with the 2nd, 6th and 12th on, which select hole size, top shape and bottom
    // shape in the order the default pad test lists them. The via case has five flags, two of them
    // on, and so two conditions. The record's spelling Octogonal becomes Octagonal in the query.
    const struct {
        const char* Record;
        const char* Expected;
    } Cases[] = {
        // Kinds are sorted; single calls stay bare.
        {"|Scope1Count=2|Scope1_0_Kind=Net|Scope1_0_Value=GND|Scope1_1_Kind=Layer|Scope1_1_Value=TOP",
         "OnLayer('Top Layer') And InNet('GND')"},
        // Only the first of two sub-scopes of one kind counts.
        {"|Scope1Count=2|Scope1_0_Kind=Net|Scope1_0_Value=GND|Scope1_1_Kind=Net|Scope1_1_Value=VCC", "InNet('GND')"},
        {"|Scope1Count=1|Scope1_0_Kind=Board", "All"},
        {"|Scope1Count=2|Scope1_0_Kind=Board|Scope1_1_Kind=Net|Scope1_1_Value=GND", "InNet('GND')"},
        // An unknown kind is the whole board; a missing kind key is skipped.
        {"|Scope1Count=2|Scope1_0_Kind=Galaxy|Scope1_0_Value=X", "All"},
        {"|Scope1Count=3|Scope1_1_Kind=Net|Scope1_1_Value=GND", "InNet('GND')"},
        {"|Scope1Count=1|Scope1_0_Kind=ObjectKind|Scope1_0_Value=[Pin,Smd]", "(IsPad)"},
        {"|Scope1Count=1|Scope1_0_Kind=ObjectKind|Scope1_0_Value=[Wire,Via,Keep-Out]",
         "(IsWire) Or (IsVia) Or (IsKeepOut)"},
        // A blank stays in the name; a name without "," or "]" after it is not taken.
        {"|Scope1Count=1|Scope1_0_Kind=ObjectKind|Scope1_0_Value=[Wire, Via]", "(IsWire)"},
        {"|Scope1Count=1|Scope1_0_Kind=ObjectKind|Scope1_0_Value=[Wire,Via", "(IsWire)"},
        {"|Scope1Count=1|Scope1_0_Kind=FootprintPad|Scope1_0_Value=DIP14#1", "HasFootprintPad('DIP14','1')"},
        {"|Scope1Count=2|Scope1_0_Kind=FootprintPad|Scope1_0_Value=DIP14#1|Scope1_1_Kind=Net|Scope1_1_Value=GND",
         "InNet('GND') And (HasFootprintPad('DIP14','1'))"},
        // One region field in millimetres, the others in mils.
        {"|Scope1Count=2|Scope1_0_Kind=Region|Scope1_0_Value=100#2.54mm#300MIL#400|Scope1_1_Kind=Net|"
         "Scope1_1_Value=GND",
         "InNet('GND') And (InRegion(100.00,100.00,300.00,400.00))"},
        {"|Scope1Count=1|Scope1_0_Kind=ViaSpec|Scope1_0_Value=1#0#1#0#0#TOP#BOTTOM#30#60#GND",
         "(HoleSize    = 30.00) And (StartLayer  = 'TOP')"},
        {"|Scope1Count=1|Scope1_0_Kind=PadSpec|Scope1_0_Value=0#1#0#0#0#1#0#0#0#0#0#1#TOP#35#VCC#60#60#Octogonal#"
         "50#50#Round#60#60#Rectangular",
         "(HoleSize = 35.00) And (PadShape_TopLayer = Octagonal) And (PadShape_BottomLayer = Rectangular)"},
        {"|Scope1Count=1|Scope1_0_Kind=Component|Scope1_0_Value=U1", "InComponent('U1')"},
        {"|Scope1Count=1|Scope1_0_Kind=LayerClass|Scope1_0_Value=Signal", "InLayerClass('Signal')"},
        {"", ""},
    };
    // The record is added to the message because the cases share this one line, and a failure
    // couldn't be traced to its case otherwise.
    for (const auto& C : Cases) EXPECT_EQ(Scope1Of(C.Record), C.Expected) << C.Record;
}

TEST_F(LegacyRulesTest, DefaultPadSpecEnablesAllTwelveConditions) {
    TScope S;
    S.Add(CreateSubScope(skPadSpec));
    std::string Text;
    // Works with a null board: the layer name is put into the text as stored, TOP, and isn't
    // turned into a display name as OnLayer does.
    S.BuildQueryText(nullptr, Text);
    EXPECT_EQ(Text,
              "(Layer = 'TOP') And (HoleSize = 30.00) And (InNet('')) And (PadXSize_TopLayer = 60.00) And "
              "(PadYSize_TopLayer = 60.00) And (PadShape_TopLayer = Round) And (PadXSize_MidLayer1 = 60.00) And "
              "(PadYSize_MidLayer1 = 60.00) And (PadShape_MidLayer1 = Round) And (PadXSize_BottomLayer = 60.00) And "
              "(PadYSize_BottomLayer = 60.00) And (PadShape_BottomLayer = Round)");
    // An unknown kind number gives null and no exception, so a caller has to check the result.
    EXPECT_EQ(CreateSubScope(17), nullptr);
}

TEST_F(LegacyRulesTest, GroupAndRuleScopeLayoutsFillBothScopes) {
    TScope S1, S2;
    std::string T1, T2;
    // Scope1Hit carries from group to group until a group clears it.
    ReadScopeKindRecord(
        "|RULEKIND=Clearance|NETSCOPE=DifferentNets|ScopeKind=Net|Scope1Hit=TRUE|VisibleNet=GND|"
        "ScopeKind=Layer|VisibleLayer=BOTTOM|ScopeKind=Region|Scope1Hit=FALSE|VisibleRegion_X1=1|"
        "VisibleRegion_X2=2|VisibleRegion_Y1=3|VisibleRegion_Y2=4mil|LAYERKIND=SameLayer",
        0, true, S1, S2);
    S1.BuildQueryText(&Board, T1);
    S2.BuildQueryText(&Board, T2);
    EXPECT_EQ(T1, "OnLayer('Bottom Layer') And InNet('GND')");
    EXPECT_EQ(T2, "InRegion(1.00,3.00,2.00,4.00)");

    // Rule-scope layout: a clearance rule whose first scope is a layer reads both from Layer1.
    const char* LayerRecord = "|RuleScope1=Layer|Layer1=TOP|RuleScope2=Net|Net2=GND|Layer2=BOTTOM";
    // The same record read under two rule kinds: 0 takes the second scope from Layer1, while 2
    // follows RuleScope2 to Net2. Layer2 is used by neither.
    for (const auto& [Kind, Expected] : {std::pair{0, "OnLayer('Top Layer')"}, std::pair{2, "InNet('GND')"}}) {
        TScope A, B;
        ReadScopeKindRecord(LayerRecord, Kind, true, A, B);
        // T2 still holds the text of an earlier scope; the exact comparison below relies on
        // BuildQueryText replacing it and not appending.
        B.BuildQueryText(&Board, T2);
        EXPECT_EQ(T2, Expected) << Kind;
    }
    TScope A, B;
    // Flags set to FALSE add nothing, so Pin1 is absent from the query. A bare number counts as
    // mils and 1mm becomes 39.37; the corners x2 and y2 are missing and read as zero.
    ReadScopeKindRecord("|RuleScope1=ObjectKind|Wire1=TRUE|Via1=TRUE|Pin1=FALSE|RuleScope2=Region|x1=1mm|y1=2", 2, true,
                        A, B);
    A.BuildQueryText(&Board, T1);
    B.BuildQueryText(&Board, T2);
    EXPECT_EQ(T1, "(IsWire) Or (IsVia)");
    EXPECT_EQ(T2, "InRegion(39.37,2.00,0.00,0.00)");
}

// The rules are added in a different order from the expected one, so the sort has to do the work:
// region first, then net with layer, then the two net rules. Nets A and B rank equally because the
// kind of scope counts and not its value, which leaves the gap to decide: 200000 goes before
// 100000.
TEST_F(LegacyRulesTest, CommitOrdersConvertedRulesBySpecificityThenValues) {
    auto* Untouched = AddRule(0);  // not from the legacy records: stays ahead
    CreateLegacyRuleConverter();
    auto* NetOnly = AddRule<TClearanceConstraint>(0);
    auto* NetLayer = AddRule<TClearanceConstraint>(0);
    auto* Region = AddRule<TClearanceConstraint>(0);
    auto* NetWide = AddRule<TClearanceConstraint>(0);
    NetOnly->Gap = 100000;
    NetWide->Gap = 200000;  // same scope as NetOnly, larger gap: first
    ConvertLegacyScopeCountRecord(*NetOnly, "|Scope1Count=1|Scope1_0_Kind=Net|Scope1_0_Value=A");
    ConvertLegacyScopeCountRecord(*NetLayer,
                                  "|Scope1Count=1|Scope1_0_Kind=Net|Scope1_0_Value=A|Scope2Count=1|"
                                  "Scope2_0_Kind=Layer|Scope2_0_Value=TOP");
    ConvertLegacyScopeCountRecord(*Region, "|Scope1Count=1|Scope1_0_Kind=Region|Scope1_0_Value=0#0#10#10");
    ConvertLegacyScopeCountRecord(*NetWide, "|Scope1Count=1|Scope1_0_Kind=Net|Scope1_0_Value=B");
    // The query text is already in place before the commit, so converting a record sets the scopes
    // and committing settles the order.
    EXPECT_EQ(NetLayer->GetScope2Expression(), "OnLayer('Top Layer')");
    CommitLegacyRules(Board);
    // A commit ends the converter, so another round of conversion needs a new
    // CreateLegacyRuleConverter call, as the mask question test does.
    EXPECT_FALSE(LegacyRuleConverterActive());
    EXPECT_EQ(RulesOf(0), (std::vector<TPrimitive*>{Untouched, Region, NetLayer, NetWide, NetOnly}));
    EXPECT_EQ(Questions(), 0u);  // no mask rules: nothing to ask
}

// Only a rule whose name matches exactly one pad is folded into that pad. Matching ignores case,
// as free-1 finds Free-1; a name shared by two pads, a name with no pad and a wildcard leave their
// rules in the lists.
TEST_F(LegacyRulesTest, SinglePadMaskRulesBecomePadSettingsOnYes) {
    TPad* Lone = AddFreePad("1");
    AddFreePad("2");
    AddFreePad("2");  // two pads of one full name
    CreateLegacyRuleConverter();
    auto* ToLone = AddRule<TSolderMaskExpansionRule>(13);
    auto* ToShared = AddRule<TSolderMaskExpansionRule>(13);
    auto* ToMissing = AddRule<TSolderMaskExpansionRule>(13);
    auto* Wild = AddRule<TPasteMaskExpansionRule>(14);
    ToLone->Value = 70000;
    ConvertLegacyScopeCountRecord(*ToLone, "|Scope1Count=1|Scope1_0_Kind=Pad|Scope1_0_Value=free-1");
    ConvertLegacyScopeCountRecord(*ToShared, "|Scope1Count=1|Scope1_0_Kind=Pad|Scope1_0_Value=Free-2");
    ConvertLegacyScopeCountRecord(*ToMissing, "|Scope1Count=1|Scope1_0_Kind=Pad|Scope1_0_Value=U9-1");
    ConvertLegacyScopeCountRecord(*Wild, "|Scope1Count=1|Scope1_0_Kind=Pad|Scope1_0_Value=Free-*");
    // The answer has to be scripted before the commit, because the question is asked inside it.
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm", "Convert rules targetting a single pad");
    CommitLegacyRules(Board);

    EXPECT_EQ(Lone->RuleCache.SolderMaskExpansion, 70000);
    EXPECT_EQ(Lone->RuleCache.SolderState, RuleValueSpecified);
    // The rule of the lone pad went; the shared and the missing pad's rules stay.
    EXPECT_EQ(RulesOf(13), (std::vector<TPrimitive*>{ToShared, ToMissing}));
    EXPECT_EQ(RulesOf(14), (std::vector<TPrimitive*>{Wild}));
    const auto T = platform::MessageTranscript();
    // One question and one report. The question counts the pad rules found, 3 and 1, whereas the
    // report counts what was changed, 1 rule and 1 pad. No paste mask report follows, since that
    // rule stayed.
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(T[0].Text,
              "Board has 3 Solder Mask Expansion Rule(s) and 1 Paste Mask Expansion Rule(s)\r"
              "Convert rules targetting a single pad to pad settings?");
    EXPECT_EQ(T[1].Text,
              "Marvek KVX found unnecessary Solder Mask Expansion rules in this file.\r\n1 pad-scope Solder Mask "
              "Expansion rules have been deleted.\r\n1 pads have had their solder mask expansion settings updated.");
}

TEST_F(LegacyRulesTest, MaskQuestionOnlyWhenSomethingToConvertAndNoKeepsRules) {
    AddFreePad("1");
    CreateLegacyRuleConverter();
    auto* Net = AddRule(13);
    // A mask rule scoped to a net isn't a candidate for pad settings, so the commit asks nothing.
    ConvertLegacyScopeCountRecord(*Net, "|Scope1Count=1|Scope1_0_Kind=Net|Scope1_0_Value=GND");
    CommitLegacyRules(Board);
    EXPECT_EQ(Questions(), 0u);

    CreateLegacyRuleConverter();
    auto* Pad = AddRule(14);
    ConvertLegacyScopeCountRecord(*Pad, "|Scope1Count=1|Scope1_0_Kind=Pad|Scope1_0_Value=Free-1");
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
    CommitLegacyRules(Board);
    // The transcript runs through both commits; the count was 0 after the first, so this one
    // question belongs to the second.
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(RulesOf(14), (std::vector<TPrimitive*>{Pad}));
}

TEST_F(LegacyRulesTest, VersionThreeRuleWithoutBoardGetsEmptyScopes) {
    auto R = CreateRuleByKind(2);
    // Gives the rule a text beforehand, to show that conversion without a board overwrites it with
    // an empty one and doesn't just leave it alone, even though the record names a net.
    R->SetScope1Expression("InNet('X')");
    ConvertLegacyScopeKindRecord(*R, "|RuleScope1=Net|Net1=GND");
    EXPECT_EQ(R->GetScope1Expression(), "");
}

TEST_F(LegacyRulesTest, IncompatibleScopeWarningShownOnceAfterMarking) {
    // The mark outlives a single test, so it is cleared first; otherwise the empty transcript
    // below could fail because of an earlier mark.
    ResetIncompatibleScopeFlag();
    ShowIncompatibleScopeWarning(true);
    EXPECT_TRUE(platform::MessageTranscript().empty());
    MarkIncompatibleScope();
    ShowIncompatibleScopeWarning(false);
    ShowIncompatibleScopeWarning(false);
    const auto T = platform::MessageTranscript();
    ASSERT_EQ(T.size(), 1u);
    EXPECT_EQ(T[0].Text.substr(0, 80),
              "Some rules in this design use scope queries which are not backwards compatible.\r");
    // Showing the warning clears the mark, which is why the second call stayed silent. A later
    // incompatible scope has to mark it again.
    EXPECT_FALSE(IncompatibleScopesWritten());
}

}  // namespace
}  // namespace trazelle::test
