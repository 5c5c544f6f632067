// The version-5 record keys of design rules: the common rule keys with their rebuilt scope
// pairs, golden record texts, the reading rules of the kinds, and a round trip of every kind.
#include "formats/RuleRecords.h"

#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleKindCases.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

class RuleRecordsTest : public ::testing::Test {
protected:
    RuleRecordsTest() {}
    ~RuleRecordsTest() override {}

    // The keys of the rule levels (TRule and the kind) after Prefix, as a file writes them.
    static std::string Write(const TRule& R, std::string Prefix = "") {
        const TParameters_Abstract& V5 = Parameters_Version5();
        V5.WriteOperation(TRecordClass::Rule)(Prefix, R);
        if (const auto Op = V5.WriteOperation(RecordClassOf(R))) Op(Prefix, R);
        return Prefix;
    }
    static void Read(std::string_view Text, TRule& R) {
        const TParameters_Abstract& V5 = Parameters_Version5();
        V5.ReadOperation(TRecordClass::Rule)(Text, R);
        if (const auto Op = V5.ReadOperation(RecordClassOf(R))) Op(Text, R);
    }
    std::unique_ptr<TRule> Fresh(Integer Kind) {
        auto R = CreateRuleByKind(Kind);
        R->Board = &Board;
        return R;
    }

    TUpperCaseKeysScope FileKeys;
    TBoard Board;
};

TEST_F(RuleRecordsTest, ClearanceRecordHasItsScopePairsRebuiltInMixedCase) {
    auto R = Fresh(0);
    R->SetName("Clearance");
    R->SetUniqueId("QWERTY");
    const std::string Text = Write(*R, "|SELECTION=FALSE|LAYER=TOP");
    EXPECT_EQ(Text,
              "SELECTION=FALSE|LAYER=TOP|RULEKIND=Clearance|NETSCOPE=DifferentNets|LAYERKIND=SameLayer|"
              "Scope1Expression=All|Scope2Expression=All|NAME=Clearance|ENABLED=TRUE|PRIORITY=0|COMMENT=|"
              "UNIQUEID=QWERTY|GAP=10mil");
    auto Back = Fresh(0);
    Read(
        "|RULEKIND=Clearance|NETSCOPE=AnyNet|LAYERKIND=AdjacentLayers|Scope1Expression=InNet('GND')|"
        "Scope2Expression=IsPad|NAME=Tight|ENABLED=FALSE|PRIORITY=3|COMMENT=near U1|UNIQUEID=X|GAP=12mil",
        *Back);
    auto& C = dynamic_cast<TClearanceConstraint&>(*Back);
    EXPECT_EQ(C.Gap, 120000);
    EXPECT_EQ(C.NetScope, nsAnyNet);
    EXPECT_EQ(C.LayerKind, lkAdjacentLayers);
    EXPECT_EQ(C.GetScope1Expression(), "InNet('GND')");
    EXPECT_EQ(C.GetScope2Expression(), "IsPad");
    EXPECT_EQ(C.GetName(), "Tight");
    EXPECT_EQ(C.GetComment(), "near U1");
    EXPECT_FALSE(C.GetRuleEnabled());
    EXPECT_EQ(C.EnableFlags, 3);  // the pending priority, until the board sorts its lists
}

TEST_F(RuleRecordsTest, GoldenKindRecords) {
    struct TGolden {
        Integer Kind;
        const char* Keys;  // the kind's keys of a new rule
    };
    const TGolden Rows[] = {
        {1, "|LIMIT=10000mil|GAP=10mil"},
        {2, "|MAXLIMIT=10mil|MINLIMIT=10mil|PREFEREDWIDTH=10mil"},
        {4, "|TOLERANCE=1000mil|AMPLITUDE=200mil|GAP=20mil|STYLE=90-Degree"},
        {6,
         "|PLANECONNECTSTYLE=Relief|RELIEFEXPANSION=20mil|RELIEFENTRIES=4|RELIEFCONDUCTORWIDTH=10mil|"
         "RELIEFAIRGAP=10mil"},
        {11,
         "|HOLEWIDTH=28mil|WIDTH=50mil|VIASTYLE=Through Hole|MINHOLEWIDTH=28mil|MINWIDTH=50mil|"
         "MAXHOLEWIDTH=28mil|MAXWIDTH=50mil"},
        {16, ""},
        {20, "|CONNECTSTYLE=Relief|RELIEFCONDUCTORWIDTH=10mil|RELIEFENTRIES=4|POLYGONRELIEFANGLE=90 Angle"},
        {21, "|MINIMUM=90.000"},
        {22,
         "|KIND0=0|VX0=1000mil|VY0=1000mil|CX0=0mil|CY0=0mil|SA0=0.000|EA0=0.000|R0=0mil"
         "|KIND1=0|VX1=6000mil|VY1=1000mil|CX1=0mil|CY1=0mil|SA1=0.000|EA1=0.000|R1=0mil"
         "|KIND2=0|VX2=6000mil|VY2=6000mil|CX2=0mil|CY2=0mil|SA2=0.000|EA2=0.000|R2=0mil"
         "|KIND3=0|VX3=1000mil|VY3=6000mil|CX3=0mil|CY3=0mil|SA3=0.000|EA3=0.000|R3=0mil"
         "|KIND4=0|VX4=1000mil|VY4=1000mil|CX4=0mil|CY4=0mil|SA4=0.000|EA4=0.000|R4=0mil"
         "|CONFINEMENTSTYLE=ConfineIn"},
        {23, "|DISTANCE=0"},
        {25, "|ALLOWEDROTATIONS=1"},
        {26, "|TOPLAYERPERMITTED=TRUE|BOTTOMLAYERPERMITTED=TRUE"},
        {28, "|KIND=1|LEVEL=0|STARTTIME= 10.00n|STOPTIME= 60.00n|PERIODTIME= 100.0n"},
        {33, "|MINIMUM= 1.000|MAXIMUM= 10.00"},
        {39, "|MAXSLOPE= 1.000n"},
        {41, "|VOLTAGE= 0.000"},
        {42, "|ABSOLUTEVALUES=TRUE|MAXLIMIT=100mil|MINLIMIT=1mil|MAXPERCENT=80.000|MINPERCENT=20.000"},
        {43,
         "|SIDE=15|TESTPOINTUNDERCOMPONENT=TRUE|MINSIZE=40mil|MAXSIZE=100mil|PREFEREDSIZE=60mil|"
         "MINHOLESIZE=0mil|MAXHOLESIZE=40mil|PREFEREDHOLESIZE=32mil|TESTPOINTGRID=1mil|STYLE=1023|"
         "ORDER=0123456789"},
        {44, "|VALID=0|ALLOWMULTIPLE=FALSE"},
        {47, "|PERCENT=50.000"},
        {49, "|FANOUTSTYLE=Normal|FANOUTDIRECTION=In"},
    };
    for (const TGolden& G : Rows) {
        SCOPED_TRACE(G.Kind);
        auto R = Fresh(G.Kind);
        std::string Kind;
        if (const auto Op = Parameters_Version5().WriteOperation(RecordClassOf(*R))) Op(Kind, *R);
        EXPECT_EQ(Kind, G.Keys);
    }
    // The routing layers: one key per signal layer by its display name.
    auto Layers = Fresh(9);
    std::string Text;
    Parameters_Version5().WriteOperation(TRecordClass::RoutingLayersRule)(Text, *Layers);
    EXPECT_EQ(Text.substr(0, 47), "|TOP LAYER=Horizontal|MID LAYER 1=Not Used|MID ");
    EXPECT_NE(Text.find("|BOTTOM LAYER=Vertical"), std::string::npos);
}

TEST_F(RuleRecordsTest, KindReadingRules) {
    // A record naming another kind leaves the kind of a kind's rule alone; an unknown one too.
    auto Gap = Fresh(0);
    Read("|RULEKIND=Foo", *Gap);
    EXPECT_EQ(Gap->GetRuleKind(), 0);
    Read("|RULEKIND=Width", *Gap);
    EXPECT_EQ(Gap->GetRuleKind(), 0);
    TRule Plain;
    Read("|RULEKIND=width", Plain);
    EXPECT_EQ(Plain.GetRuleKind(), 2);

    auto Layers = Fresh(9);
    Read("|TOP LAYER=Vertical", *Layers);
    auto& L = dynamic_cast<TRoutingLayersRule&>(*Layers);
    EXPECT_EQ(L.Directions[0], 2);
    for (std::size_t I = 1; I < 32; ++I) EXPECT_EQ(L.Directions[I], 0) << I;
    Read("|TOP LAYER=3 O\"Clock|MID LAYER 2=5 O\"Clock|BOTTOM LAYER=vertical", *Layers);
    EXPECT_EQ(L.Directions[0], 1);
    EXPECT_EQ(L.Directions[2], 7);
    EXPECT_EQ(L.Directions[31], 0);  // the texts are matched with case

    auto Vias = Fresh(11);
    dynamic_cast<TRoutingViaStyleRule&>(*Vias).ViaStyle = 2;
    Read("|VIASTYLE=blind buried (any layer pair)", *Vias);
    EXPECT_EQ(dynamic_cast<TRoutingViaStyleRule&>(*Vias).ViaStyle, 0);

    auto Width = Fresh(2);
    Read("|MAXLIMIT=30mil|MINLIMIT=8mil", *Width);
    EXPECT_EQ(dynamic_cast<TMaxMinWidthConstraint&>(*Width).PreferedWidth, 80000);

    auto Plane = Fresh(6);
    Read("|PLANECONNECTSTYLE=direct", *Plane);
    EXPECT_EQ(dynamic_cast<TPowerPlaneConnectStyleRule&>(*Plane).PlaneConnectStyle, csDirect);
    Read("|PLANECONNECTSTYLE=Thermal", *Plane);
    EXPECT_EQ(dynamic_cast<TPowerPlaneConnectStyleRule&>(*Plane).PlaneConnectStyle, csNoConnect);

    auto Fan = Fresh(49);
    Read("|FANOUTSTYLE=bgapattern|FANOUTDIRECTION=Sideways", *Fan);
    EXPECT_EQ(dynamic_cast<TFanoutControlRule&>(*Fan).FanoutStyle, 1);
    EXPECT_EQ(dynamic_cast<TFanoutControlRule&>(*Fan).FanoutDirection, 0);

    auto Rot = Fresh(25);
    dynamic_cast<TComponentRotationsRule&>(*Rot).AllowedRotations = 16;
    Read("|ALLOWEDROTATIONS=x", *Rot);
    EXPECT_EQ(dynamic_cast<TComponentRotationsRule&>(*Rot).AllowedRotations, 1);

    auto Layer = Fresh(26);
    Read("|TOPLAYERPERMITTED=FALSE|BOTTOMLAYERPERMITTED=TRUE", *Layer);
    EXPECT_FALSE(dynamic_cast<TPermittedLayersRule&>(*Layer).PermittedLayers.Contains(eTopLayer));
    EXPECT_TRUE(dynamic_cast<TPermittedLayersRule&>(*Layer).PermittedLayers.Contains(eBottomLayer));

    auto Stim = Fresh(28);
    Read("|STARTTIME=2.5n", *Stim);
    EXPECT_DOUBLE_EQ(dynamic_cast<TSignalStimulus&>(*Stim).StartTime, 2.5e-9);
    EXPECT_EQ(dynamic_cast<TSignalStimulus&>(*Stim).StopTime, 0.0);  // a missing value reads as 0
    EXPECT_EQ(dynamic_cast<TSignalStimulus&>(*Stim).StimulusKind, skSinglePulse);  // kept without its key

    // A rule without a board reads no lengths.
    TClearanceConstraint Loose;
    Read("|GAP=50mil", Loose);
    EXPECT_EQ(Loose.Gap, 100000);
}

TEST_F(RuleRecordsTest, TestPointOrderIsTenDigits) {
    auto R = Fresh(43);
    auto& Tp = dynamic_cast<TTestPointStyleRule&>(*R);
    EXPECT_EQ(TestPointOrderText(Tp), "0123456789");
    // The shorter form of older files reads to the same order.
    Tp.SetStylePosition(0, 9);
    Read("|ORDER=123456789", Tp);
    EXPECT_EQ(TestPointOrderText(Tp), "0123456789");
    // Style 0 at position 3 no longer fits a 32-bit number; it round-trips all the same.
    Tp.SetStylePosition(0, 3);
    Tp.SetStylePosition(3, 0);
    EXPECT_EQ(TestPointOrderText(Tp), "3120456789");
    auto Back = Fresh(43);
    Read(Write(Tp), *Back);
    EXPECT_EQ(TestPointOrderText(dynamic_cast<TTestPointStyleRule&>(*Back)), "3120456789");
    // Missing or malformed: the default order.
    Read("|ORDER=12x", *Back);
    EXPECT_EQ(TestPointOrderText(dynamic_cast<TTestPointStyleRule&>(*Back)), "0123456789");
    EXPECT_FALSE(ReadTestPointOrder("01234567890", Tp));
    // Side sets the styles of its groups, Style then sets the bits.
    Read("|SIDE=1|STYLE=33", *Back);
    EXPECT_EQ(dynamic_cast<TTestPointStyleRule&>(*Back).Sides, tpSideTop);
    EXPECT_EQ(dynamic_cast<TTestPointStyleRule&>(*Back).Styles, 33);
}

TEST_F(RuleRecordsTest, LongScopesAndRoomOutlinesAreBounded) {
    auto R = Fresh(0);
    const std::string Long(1500, 'x');
    R->SetScope1Expression(Long);
    EXPECT_EQ(R->GetScope1Expression().size(), MaxScopeLength);
    // A record may carry a longer scope than a rule keeps: it is read whole and cut.
    std::string Text = Write(*R);
    const std::string Key = "Scope1Expression=";
    Text.replace(Text.find(Key) + Key.size(), MaxScopeLength, Long);
    auto Back = Fresh(0);
    Read(Text, *Back);
    EXPECT_EQ(Back->GetScope1Expression(), Long.substr(0, MaxScopeLength));

    // An outline of more records than the room holds stops at its limit.
    std::string Room;
    for (Integer I = 0; I < 600; ++I)
        Room += "|KIND" + std::to_string(I) + "=0|VX" + std::to_string(I) + "=" + std::to_string(I) + "mil";
    auto Big = Fresh(22);
    Read(Room, *Big);
    auto& B = dynamic_cast<TConfinementConstraint&>(*Big);
    EXPECT_EQ(B.VertexCount, MaxRoomVertices);
    EXPECT_EQ(B.Vertices[500].Vx, 5000000);
    Read("|CONFINEMENTSTYLE=ConfineOut", *Big);
    EXPECT_EQ(B.VertexCount, 0);  // no segment keys: an empty outline
    EXPECT_EQ(B.ConfinementStyle, cfKeepOutside);
}

TEST_F(RuleRecordsTest, DamagedValuesAreReadSafelyByEveryKind) {
    // Values out of range, no numbers and huge numbers for every key a kind reads.
    const std::string Damaged =
        "|RULEKIND=|NETSCOPE=9|LAYERKIND=|PRIORITY=-5|ENABLED=maybe|GAP=|LIMIT=1e400mil|MAXLIMIT=mil|"
        "STYLE=-1|TOPOLOGY=7|RELIEFENTRIES=99999999999|KIND0=1|VX0=1e3mil|SA0=nan|EA0=inf|KIND1=x|"
        "MINIMUM=1e999|MAXIMUM=--|MAXSLOPE=9999999999999999999999k|KIND=300|LEVEL=-1|SIDE=-1|"
        "ORDER=99999999999|VALID=256|COLLISIONCHECKMODE=1000|ALLOWEDROTATIONS=1.5|PERCENT=1e309|"
        "FANOUTSTYLE=|FANOUTDIRECTION=";
    for (const TKindCase& C : Cases()) {
        SCOPED_TRACE(C.Kind);
        auto R = Fresh(C.Kind);
        Read(Damaged, *R);
        EXPECT_EQ(R->GetRuleKind(), C.Kind);
        EXPECT_EQ(R->EnableFlags, 0);
        // What was read can be shown and written again.
        EXPECT_FALSE(Shown(*R).empty());
        EXPECT_FALSE(Write(*R).empty());
    }
    auto Room = Fresh(22);
    Read(Damaged, *Room);
    auto& B = dynamic_cast<TConfinementConstraint&>(*Room);
    EXPECT_EQ(B.VertexCount, 0);  // one entry read; its angles are no numbers and are not taken
    EXPECT_EQ(B.Vertices[0].Kind, PolySegmentArc);
    EXPECT_TRUE(std::isfinite(B.Vertices[0].StartAngle) && std::isfinite(B.Vertices[0].EndAngle));
    // A coordinate beyond what a board spans is refused, naming the rule and the key.
    auto Far = Fresh(22);
    try {
        Read("|RULEKIND=RoomDefinition|KIND0=1|VX0=1e30mil", *Far);
        ADD_FAILURE() << "read";
    } catch (const EParameterRecordError& E) {
        EXPECT_NE(std::string(E.Message()).find("RoomDefinition rule record, key \"Vx0\""), std::string::npos)
            << E.Message();
    }
}

TEST_F(RuleRecordsTest, EveryKindRoundTrips) {
    for (const TKindCase& C : Cases()) {
        SCOPED_TRACE(C.Kind);
        auto R = Fresh(C.Kind);
        R->SetName("R" + std::to_string(C.Kind));
        R->SetComment("a comment");
        R->SetScope1Expression("InNetClass('Power')");
        R->NetScope = nsSameNet;
        if (C.Change) C.Change(*R);
        const std::string Text = Write(*R);
        auto Back = Fresh(C.Kind);
        Read(Text, *Back);
        EXPECT_EQ(Shown(*Back), Shown(*R));
        EXPECT_EQ(Back->GetScope1Expression(), "InNetClass('Power')");
        EXPECT_EQ(Back->NetScope, nsSameNet);
        EXPECT_EQ(Write(*Back), Text);
    }
}

}  // namespace
}  // namespace trazelle::test
