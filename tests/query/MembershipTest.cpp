/*
 * Builds a small board and asks which of its nets, tracks, pads and components belong to a named
 * net, class, component, layer, region or from-to. Most checks go through a query text and the
 * fixture's Test helper, and a few call the membership functions directly. Other tests cover which
 * texts depend on the owning net alone, and whether remembered net class answers survive edits to
 * the classes.
 */
#include "QueryTestBoard.h"
#include "model/board/LayerStack.h"
#include "query/MembershipTests.h"

namespace trazelle {
namespace {

using test::QueryBoardTest;

// The pointers refer to objects made by the constructor. The test framework builds a new fixture
// for each test, so renamed layers and emptied classes do not reach the next one.
class MembershipTest : public QueryBoardTest {
protected:
    MembershipTest() {
        // The remembered answers are not part of this fixture, so those of an earlier test are
        // dropped before new nets and classes are made.
        ClearInNetClassMemory();
        Gnd = Net("GND");
        Gnd1 = Net("GND1");
        // Lower case on purpose: 'GND*' must find this net too.
        GndA = Net("gnd_a");
        Vcc = Net("VCC");
        T = Track(0, 0, 10000, 0, Gnd);
        TV = Track(0, 0, 10000, 0, Vcc);
        U1 = Component("U1", "DIP14", 2, Vcc);
        R1 = Component("R1", "AXIAL0.4", 1);
        // No members are listed; the last argument makes the class take in every net, which the
        // queries on T and Gnd rely on.
        Class(ckNetClass, "All Nets", {}, true);
        Power = Class(ckNetClass, "Power", {"VCC"});
        Class(ckComponentClass, "Ics", {"U1"});
        // Lists a pattern for component classes, not components. U1 is found in two steps: 'Ic*'
        // matches Ics, and Ics lists U1.
        Class(ckDesignChannelClass, "Channel A", {"Ic*"});
        // Pads are listed as component name, hyphen, pad name. HasFootprintPad in the table below
        // takes the bare pad name instead, so 'U1-1' finds nothing there.
        Class(ckPadClass, "PadsOfU1", {"U1-1"});
        auto* Layers = Class(ckLayerClass, "Outer", {});
        Layers->AddLayerMember(eTopLayer);
        Layers->AddLayerMember(eBottomLayer);
    }
    TNet *Gnd, *Gnd1, *GndA, *Vcc;
    TTrack *T, *TV;
    TComp *U1, *R1;
    TObjectClass* Power;
};

TEST_F(MembershipTest, ChecksAnswerAsTabled) {
    TPad* P1 = PadOf(*U1, "1");
    TPad* P2 = PadOf(*U1, "2");
    TPad* Free = FreePad("7", 0, 0);
    // OnLayer reads the board's own layer names.
    ASSERT_NE(Board->GetLayer(eTopLayer), nullptr);
    Board->GetLayer(eTopLayer)->Name = "TopLayer";
    struct Case {
        const char* Query;
        TPrimitive* Object;
        bool Expected;
    } Cases[] = {
        {"InNet('GND*')", T, true},
        {"InNet('GND*')", Gnd1, true},
        {"InNet('GND*')", GndA, true},
        {"InNet('GND*')", TV, false},
        {"InNet('gnd')", T, true},
        {"InNet('G?D')", T, true},
        {"InNetClass('All Nets')", T, true},
        {"InNetClass('All Nets')", Gnd, true},
        {"InNetClass('Power')", TV, true},
        {"InNetClass('power')", P1, true},
        {"InNetClass('Power')", T, false},
        {"InNetClass('Nope')", TV, false},
        {"InComponentClass('Ics')", P2, true},
        {"InComponentClass('Ics')", R1, false},
        {"InChannelClass('Channel*')", U1, true},
        {"InChannelClass('Channel A')", R1, false},
        {"InPadClass('PadsOfU1')", P1, true},
        {"InPadClass('padsof*')", P1, true},
        {"InPadClass('PadsOfU1')", P2, false},
        {"InLayerClass('Outer')", T, true},
        {"InLayerClass('Out*')", Free, false},  // multilayer
        {"HasPad('U1-1')", P1, true},
        {"HasPad('*-1')", P1, true},
        {"HasPad('Free-7')", Free, true},
        {"HasPad('*-1')", P2, false},
        {"HasFootprint('DIP*')", U1, true},
        {"HasFootprint('dip14')", P2, true},
        {"HasFootprint('DIP14')", R1, false},
        {"HasFootprintPad('DIP14', '1')", P1, true},
        {"HasFootprintPad('DIP14', 'U1-1')", P1, false},
        {"InComponent('U*')", P2, true},
        {"InComponent('U1')", U1, true},
        {"InComponent('R1')", P2, false},
        {"OnLayer('toplayer')", T, true},
        {"OnLayer('Bottom Layer')", T, false},
        {"OnLayer('NoSuch')", T, false},
        {"InRegion(0, 0, 1000, 1000)", T, true},
        {"InRegion(20, 20, 1000, 1000)", T, false},
        {"InRegion(1000, 1000, 0, 0)", T, false},
        {"OnGrid(1, 1)", T, true},
        {"OnGrid(3, 3)", P1, false},
        {"OnGrid(100, 1)", P1, true},
        {"InFromTo('Nope')", T, false},
    };
    // Names match without regard to case, and a pad answers through its owners: P1 is in 'power'
    // because its net VCC is listed there. Region corners are not swapped, so InRegion(1000, 1000,
    // 0, 0) finds nothing.
    for (const Case& C : Cases) EXPECT_EQ(Test(C.Query, C.Object), C.Expected) << C.Query;

    // A region that starts just outside the object's rectangle still overlaps by the tolerance.
    TTrack* Near = Track(-10000, 0, -50, 0);  // a thin track whose rectangle ends 0.005 mil before the region
    // With no width the rectangle ends at x = -50. A wide track could reach past 0 and overlap
    // without the tolerance.
    Near->Width = 0;
    EXPECT_TRUE(Test("InRegion(0, 0, 1000, 1000)", Near));
    // A grid of 0 is a run-time error.
    Engine->AddFunction("Test", "OnGrid(0, 1)");
    EXPECT_THROW(Engine->TestPrimitive(T), EQueryRunError);
}

// Which compiled texts read nothing of their object but its owning net.
TEST_F(MembershipTest, TextsOfTheNetAloneAreTold) {
    const std::pair<const char*, bool> Cases[] = {
        {"InNet('GND')", true},
        {"InNetClass('Power') Or Not InNet('A*')", true},
        {"InNet(Copy('GNDX', 1, 3)) And (1 + 2 = 3)", true},
        {"True", true},
        {"InNet('GND') And IsPad", false},
        {"InNet('GND') Or Random(2) = 1", false},
        {"InComponent('U1') Or InNet('GND')", false},
        {"OnLayer('TopLayer')", false},
        {"Net = 'GND'", false},
    };
    // An engine of its own, because InNet is replaced below.
    TPCBExpressionEngine E(Board.get());
    for (const auto& [Text, NetOnly] : Cases) EXPECT_EQ(E.ReadsOwningNetOnly(*E.Compile(Text)), NetOnly) << Text;
    // A function registered again reads its object as a whole until it is marked anew.
    E.RegisterTypedFunction(
        "InNet", "Membership Checks", "", [](const TQueryValue*) { return true; }, 0);
    // The same text gave true in the table, so only the new registration can change the answer.
    EXPECT_FALSE(E.ReadsOwningNetOnly(*E.Compile("InNet('GND')")));
}

TEST_F(MembershipTest, NetClassMemoryIsDroppedByClassEdits) {
    // Asked first so that a true answer can be remembered; the check after the edit would then
    // catch a stale one.
    EXPECT_TRUE(Test("InNetClass('Power')", Vcc));
    // The net leaves the class; the class robot counts the edit and the memory is not used.
    Power->BeginModify();
    Power->ClearMembers();
    Power->EndModify();
    DispatchPCBEvent(Power, nullptr, 3, nullptr);
    EXPECT_FALSE(Test("InNetClass('Power')", Vcc));
    // A new class that lists the net is seen at once.
    Class(ckNetClass, "Supply", {"VCC"});
    EXPECT_TRUE(Test("InNetClass('Supply')", Vcc));
}

TEST_F(MembershipTest, FromToAndPadClassTests) {
    auto* F = new TFromTo;
    F->SetNetName("GND");
    F->SetFromPadName("U1-1");
    F->SetToPadName("U1-2");
    Add(F);
    std::string Name;
    // Read after the net and both pad names are set, then used as the name to query and as the
    // class member.
    F->GetIdentifier(Name);
    // The route list may be null. The check on T below expects membership exactly when the list
    // exists.
    if (F->RoutePrimitives) F->RoutePrimitives->Add(T);
    EXPECT_TRUE(IsInFromTo(F, "*"));
    EXPECT_EQ(IsInFromTo(T, Name), F->RoutePrimitives != nullptr);
    EXPECT_FALSE(IsInFromTo(T, "*"));  // no wildcards for objects that are not from-tos
    EXPECT_FALSE(IsInFromTo(TV, Name));
    Class(ckFromToClass, "Paths", {Name.c_str()});
    EXPECT_TRUE(IsInFromToClassAsFromTo(F, "Paths"));
    EXPECT_TRUE(Test("InFromToClass('Paths')", F));
    Class(ckPadClass, "Every Pad", {}, true);
    EXPECT_TRUE(Test("InPadClass('Every Pad')", PadOf(*U1, "2")));
    // A null object belongs to no class, even with a pattern that matches every name.
    EXPECT_FALSE(IsInPadClass(nullptr, "*"));
}

}  // namespace
}  // namespace trazelle
