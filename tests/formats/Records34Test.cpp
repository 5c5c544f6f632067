/*
 * Exercises writing and reading board objects in record versions 3 and 4, which run beside the
 * version-5 operations the base fixture installs. Most tests write an object at a chosen version
 * and look up single keys in the text, because what counts is which keys appear, under which name
 * and with what value. Others feed hand-written records to the reader or call one class's
 * operation straight from a version's table. Since the tables are shared by the whole module,
 * installation and removal are paired around each test.
 */
#include "formats/Records34.h"

#include "formats/LegacyRules.h"
#include "formats/RecordValues.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "tests/formats/RecordFixture.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

class Records34Test : public RecordFixture {
protected:
    // The version-5 records and the codec go in first and the older tables on top, so a test can
    // use versions 3, 4 and 5 side by side.
    void SetUp() override {
        RecordFixture::SetUp();
        InstallVersion34Records();
    }
    // Undoes SetUp in reverse, so the older tables are gone before the version-5 records are
    // removed and the codec is reset.
    void TearDown() override {
        RemoveVersion34Records();
        RecordFixture::TearDown();
    }
    // Unlike the fixture's Write, which is fixed at version 5, the version is the caller's choice.
    static std::string WriteV(const TPrimitive& O, Integer Version) {
        std::string Text;
        ParameterRecordServices().WriteParameters(O, Text, Version);
        return Text;
    }
    static std::string Key(std::string_view Text, std::string_view K) {
        std::string V;
        return ParameterFields().GetStringParameter(Text, K, V) ? V : "<none>";
    }
};

TEST_F(Records34Test, TheOlderTablesLeaveEveryVersion5OperationAsItWas) {
    // SetUp has already installed the older tables, so they must come out before the snapshot;
    // otherwise Before would hold their effect and the comparison would prove nothing.
    RemoveVersion34Records();
    std::vector<std::pair<TReadParametersOp, TWriteParametersOp>> Before;
    for (std::size_t I = 0; I < TabledClassCount; ++I)
        Before.emplace_back(Parameters_Version5().ReadOperation(static_cast<TRecordClass>(I)),
                            Parameters_Version5().WriteOperation(static_cast<TRecordClass>(I)));
    // Besides setting up the comparison, this restores the state TearDown expects.
    InstallVersion34Records();
    for (std::size_t I = 0; I < TabledClassCount; ++I) {
        const auto C = static_cast<TRecordClass>(I);
        EXPECT_EQ(Parameters_Version5().ReadOperation(C), Before[I].first) << RecordClassName(C);
        EXPECT_EQ(Parameters_Version5().WriteOperation(C), Before[I].second) << RecordClassName(C);
    }
}

struct TScopeCase {
    const char* Query;
    // False for a rule that applies to a single object: its second scope is then written as the
    // board and Query is not judged.
    bool Pair;
    const char* Prefix;
    // The expected result of WriteScopeRecords. When false, Expected still holds one Board record,
    // the fallback for a text that has no equivalent.
    bool Expressed;
    const char* Expected;  // the records written, in order
};

// Covers three outcomes: a text converts, it falls back to the board, or a part of it gets a
// substitute. "All" and an empty text both mean the board and count as expressed. An unknown layer
// name becomes TOP and also counts as expressed. Three joined terms are too many: none of them is
// kept, not even the first two.
TEST_F(Records34Test, ScopeTextsBecomeScopeRecords) {
    const TScopeCase Cases[] = {
        {"InNet('GND')", true, "Scope1", true, "|SCOPE1COUNT=1|SCOPE1_0_KIND=Net|SCOPE1_0_VALUE=GND"},
        {"All", true, "Scope2", true, "|SCOPE2COUNT=1|SCOPE2_0_KIND=Board|SCOPE2_0_VALUE=Board"},
        {"", true, "Scope1", true, "|SCOPE1COUNT=1|SCOPE1_0_KIND=Board|SCOPE1_0_VALUE=Board"},
        // The pair is tried in the order of the kinds: the layer comes first.
        {"InNetClass('Power') AND OnLayer('TopLayer')", true, "Scope1", true,
         "|SCOPE1COUNT=2|SCOPE1_0_KIND=Layer|SCOPE1_0_VALUE=TOP|SCOPE1_1_KIND=NetClass|SCOPE1_1_VALUE=Power"},
        {"  InComponentClass('Big')  ", true, "Scope1", true,
         "|SCOPE1COUNT=1|SCOPE1_0_KIND=ComponentClass|SCOPE1_0_VALUE=Big"},
        {"OnLayer('MidLayer2')", true, "Scope1", true, "|SCOPE1COUNT=1|SCOPE1_0_KIND=Layer|SCOPE1_0_VALUE=MID2"},
        {"OnLayer('Nowhere')", true, "Scope1", true, "|SCOPE1COUNT=1|SCOPE1_0_KIND=Layer|SCOPE1_0_VALUE=TOP"},
        {"IsPad", true, "Scope1", false, "|SCOPE1COUNT=1|SCOPE1_0_KIND=Board|SCOPE1_0_VALUE=Board"},
        {"InNet('A') AND InNet('B') AND InNet('C')", true, "Scope1", false,
         "|SCOPE1COUNT=1|SCOPE1_0_KIND=Board|SCOPE1_0_VALUE=Board"},
        // Scope 2 of a single-object rule is the board whatever it holds.
        {"IsPad", false, "Scope2", true, "|SCOPE2COUNT=1|SCOPE2_0_KIND=Board|SCOPE2_0_VALUE=Board"},
    };
    for (const TScopeCase& C : Cases) {
        std::string Text;
        EXPECT_EQ(WriteScopeRecords(Text, C.Prefix, C.Query, C.Pair, &Board), C.Expressed) << C.Query;
        EXPECT_EQ(Text, C.Expected) << C.Query;
    }
}

TEST_F(Records34Test, AVersion4RuleWhoseScopeCannotBeExpressedIsWrittenDisabledWithItsText) {
    auto Rule = Make<TClearanceConstraint>();
    Rule->SetScope1Expression("IsPad");
    Rule->SetScope2Expression("IsVia");
    Rule->SetComment("mine");
    // The flag outlives a single write, so it is cleared before each one whose effect is checked.
    ResetIncompatibleScopeFlag();
    const std::string Text = WriteV(*Rule, 4);
    EXPECT_EQ(Key(Text, "Enabled"), "FALSE");
    // Both lost scope texts go in front of the rule's own comment, each followed by three spaces.
    const std::string Comment =
        "Marvek KVX Scope 1 Expression Was: IsPad   Marvek KVX Scope 2 Expression Was: IsVia   mine";
    EXPECT_EQ(Key(Text, "Comment"), Comment);
    // The length counts a terminating zero, hence one more than the text.
    EXPECT_EQ(Key(Text, "CommentLength"), std::to_string(Comment.size() + 1));
    EXPECT_EQ(Text.find("SCOPE1EXPRESSION"), std::string::npos);
    EXPECT_TRUE(IncompatibleScopesWritten());

    // A single-object rule never carries a scope-2 text; an expressed rule stays enabled.
    auto Width = Make<TMaxMinWidthConstraint>();
    Width->SetScope1Expression("InNet('GND')");
    Width->SetScope2Expression("IsVia");
    ResetIncompatibleScopeFlag();
    const std::string W = WriteV(*Width, 4);
    EXPECT_EQ(Key(W, "Enabled"), "TRUE");
    // An empty comment has length 0, not 1: the terminating zero is counted only when there is
    // text.
    EXPECT_EQ(Key(W, "CommentLength"), "0");
    EXPECT_FALSE(IncompatibleScopesWritten());
}

TEST_F(Records34Test, Version4RulesReadBackTheirScopesNameAndBoundedComment) {
    auto Rule = Make<TClearanceConstraint>();
    Rule->SetName("Gnd gap");
    Rule->SetScope1Expression("InNet('GND')");
    Rule->SetScope2Expression("OnLayer('BottomLayer') AND InNetClass('Power')");
    Rule->SetComment("kept");
    const std::string Text = WriteV(*Rule, 4);
    auto Back = Make<TClearanceConstraint>();
    ParameterRecordServices().ReadParameters(*Back, Text, 4);
    EXPECT_EQ(Back->GetName(), "Gnd gap");
    EXPECT_TRUE(Back->GetRuleEnabled());
    EXPECT_EQ(Back->GetComment(), "kept");
    EXPECT_EQ(Back->GetScope1Expression(), "InNet('GND')");
    // Only the net-class term is looked for, since a pair is stored in the order of the kinds and
    // need not come back as the same text.
    EXPECT_NE(Back->GetScope2Expression().find("InNetClass('Power')"), std::string::npos);

    // A length too small for the comment cuts it; none or 0 reads no comment.
    ParameterRecordServices().ReadParameters(*Back, "|RULEKIND=Clearance|COMMENTLENGTH=3|COMMENT=abcdef", 4);
    // Length 3 includes the terminating zero, which leaves two characters of "abcdef".
    EXPECT_EQ(Back->GetComment(), "ab");
    ParameterRecordServices().ReadParameters(*Back, "|RULEKIND=Clearance|COMMENTLENGTH=-5|COMMENT=abcdef", 4);
    // The comment was "ab" before this read, so a negative length clears it instead of leaving it
    // alone.
    EXPECT_EQ(Back->GetComment(), "");
}

TEST_F(Records34Test, RuleKindsThatDifferKeepTheirOlderKeys) {
    auto Ring = Make<TMinimumAnnularRing>();
    Ring->Minimum = 50000;  // 5 mil
    // The older key holds twice the field: 50000 units at 10000 to the mil are 5 mil, written as
    // 10mil.
    EXPECT_EQ(Key(WriteV(*Ring, 3), "Minimum"), "10mil");
    auto Back = Make<TMinimumAnnularRing>();
    // The kind's own level is read alone (the rule level needs the scope converter).
    Parameters_Version3().ReadOperation(TRecordClass::MinimumAnnularRing)(WriteV(*Ring, 3), *Back);
    // Reading halves the value again: 10mil is 100000 units, which gives 50000.
    EXPECT_EQ(Back->Minimum, 50000);

    auto Priority = Make<TRoutingPriorityRule>();
    Priority->RoutingPriority = 7;
    // Both older versions store this value under "Priority", so a reader looking for
    // "RoutingPriority" would find nothing.
    for (const TParameters_Abstract* Table : {&Parameters_Version3(), &Parameters_Version4()}) {
        std::string T;
        Table->WriteForClass(T, *Priority, TRecordClass::RoutingPriorityRule);
        EXPECT_EQ(Key(T, "Priority"), "7");
        EXPECT_EQ(Key(T, "RoutingPriority"), "<none>");
    }

    auto Room = Make<TConfinementConstraint>();
    Room->SetRectangle(10000000, 20000000, 30000000, 40000000);
    std::string T;
    Parameters_Version4().WriteForClass(T, *Room, TRecordClass::ConfinementConstraint);
    // Region corners are written as plain board units, not as lengths with a "mil" suffix.
    EXPECT_EQ(Key(T, "Region_X1"), "10000000");
    EXPECT_EQ(Key(T, "Region_Y2"), "40000000");
    auto RoomBack = Make<TConfinementConstraint>();
    // Corners in any order make the same rectangle.
    Parameters_Version3().ReadOperation(TRecordClass::ConfinementConstraint)(
        "|REGION_X1=30000000|REGION_Y1=40000000|REGION_X2=10000000|REGION_Y2=20000000|CONFINEMENTSTYLE=ConfineOut",
        *RoomBack);
    Coord X1, Y1, X2, Y2;
    RoomBack->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, 10000000);
    EXPECT_EQ(Y2, 40000000);
    EXPECT_EQ(RoomBack->ConfinementStyle, cfKeepOutside);
    std::string V3;
    Parameters_Version3().WriteForClass(V3, *Room, TRecordClass::ConfinementConstraint);
    // Version 3 is lopsided here: its reader took the region keys above, but its writer leaves
    // them out.
    EXPECT_EQ(V3.find("REGION"), std::string::npos);
}

TEST_F(Records34Test, PadsViasAndConnectionsLoseWhatVersion3CannotHold) {
    auto Pad = Make<TPad>();
    Pad->SetName("GND12");
    Pad->SwapID_Pad.Set("S");
    const std::string P = WriteV(*Pad, 3);
    // Pad names are cut to four characters in version 3 and, as checked below, in version 4 too,
    // so "GND12" comes back as "GND1".
    EXPECT_EQ(Key(P, "Name"), "GND1");
    EXPECT_EQ(Key(P, "SwapID_Pad"), "<none>");
    EXPECT_EQ(Key(P, "PadMode"), "<none>");
    EXPECT_EQ(Key(WriteV(*Pad, 4), "Name"), "GND1");
    auto PadBack = Make<TPad>();
    ParameterRecordServices().ReadParameters(*PadBack, P, 3);
    EXPECT_EQ(PadBack->Name.View(), "GND1");

    auto Via = Make<TVia>();
    Via->StartLayer = static_cast<TLayer>(21);
    Via->EndLayer = static_cast<TLayer>(21);
    const std::string V = WriteV(*Via, 3);
    // Both ends are on layer 21, yet each falls back to its own side: the start to TOP, the end to
    // BOTTOM.
    EXPECT_EQ(Key(V, "StartLayer"), "TOP");
    EXPECT_EQ(Key(V, "EndLayer"), "BOTTOM");
    EXPECT_NE(Key(V, "UserRouted"), "<none>");
    EXPECT_EQ(V.find("|cCS"), std::string::npos);

    auto Con = Make<TConnection>();
    Con->Layer1 = eTopLayer;
    Con->Layer2 = static_cast<TLayer>(21);
    // Layer1 is the top layer, which the via above could write in version 3, but the connection
    // record still has no such key. Version 4 has the keys and names layer 21 MID20.
    EXPECT_EQ(Key(WriteV(*Con, 3), "Layer1"), "<none>");
    EXPECT_EQ(Key(WriteV(*Con, 4), "Layer2"), "MID20");
}

TEST_F(Records34Test, ClassesAndComponentsWriteTheirOlderKeys) {
    auto Net = Make<TObjectClass>(ckNetClass);
    Net->SetName("Power");
    const std::string T = WriteV(*Net, 3);
    // Version 3 stores the class kind as a number: 8 is a net class and, in the read below, 9 is a
    // component class.
    EXPECT_EQ(Key(T, "Kind"), "8");
    EXPECT_EQ(Key(T, "Selected"), "<none>");
    EXPECT_NE(Key(WriteV(*Net, 4), "Selected"), "<none>");
    auto Layers = Make<TObjectClass>(ckLayerClass);
    Layers->SetName("L");
    // A layer class doesn't even get its name written in version 3.
    EXPECT_EQ(Key(WriteV(*Layers, 3), "Name"), "<none>");

    auto Back = Make<TObjectClass>(ckNetClass);
    Back->AddMemberName("Kept");
    ParameterRecordServices().ReadParameters(*Back, "|NAME=Parts|KIND=9|M0=U1", 3);
    EXPECT_EQ(Back->Kind, ckComponentClass);
    EXPECT_EQ(Back->GetMembers().size(), 2u);  // added to what the class had
    ParameterRecordServices().ReadParameters(*Back, "|KIND=12", 3);
    EXPECT_EQ(Back->Kind, ckComponentClass);  // any other number is left alone

    auto Comp = Make<TComp>();
    // Both fields are nonzero, so a missing key can't be put down to an empty value. Version 4
    // gains the height but still drops the component kind.
    Comp->Height = 1000000;
    Comp->ComponentKind = 1;
    EXPECT_EQ(Key(WriteV(*Comp, 3), "Height"), "<none>");
    const std::string C4 = WriteV(*Comp, 4);
    EXPECT_NE(Key(C4, "Height"), "<none>");
    EXPECT_EQ(Key(C4, "ComponentKind"), "<none>");
}

}  // namespace
}  // namespace trazelle
