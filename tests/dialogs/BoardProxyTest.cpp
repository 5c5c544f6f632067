// The board proxy against the fake editor: its layer stack, drill pair names and plane nets,
// and a write that sends only what changed since the read.
#include "FakeEditorFixture.h"
#include "dialogs/ProxiesBoard.h"

#include <gtest/gtest.h>

using namespace dorvatz;

using BoardProxy = FakeEditorFixture;

TEST_F(BoardProxy, DrillPairsAreNamedTopLayerFirst) {
    State->Stack = {1, 39, 32};
    // The first pair is stored bottom layer first on purpose: the read has to name it "L1 - L32"
    // all the same. A plane layer gets the prefix P, as in P39.
    State->Pairs = {{32, 1}, {1, 39}};
    State->PlaneNet = "GND";
    TBoard Board(5);
    Board.Transfer(DirectionRead);
    ASSERT_EQ(Board.LayerPairs.size(), 2u);
    EXPECT_EQ(ShortText(Board.LayerPairs[0].Name), "L1 - L32");
    EXPECT_EQ(ShortText(Board.LayerPairs[1].Name), "L1 - P39");
    EXPECT_EQ(Board.FirstStackLayer()->Layer, 1);
    EXPECT_EQ(Board.NextStackLayer(Board.FirstStackLayer())->Layer, 39);
    const TLayerSet Set = SignalAndPlaneLayers();
    // Positions count from 1 along the stack 1, 39, 32, so the bottom layer is third.
    EXPECT_EQ(Board.StackPosition(Set, Board.LayerObject(32)), 3);
    EXPECT_EQ(Board.StackPosition(Set, Board.LayerObject(5)), 3) << "a layer outside the stack: all stack layers";
    EXPECT_EQ(Board.StackPosition(Set, Board.LayerObject(33)), 0) << "outside the set";
    EXPECT_EQ(Board.GetPlaneNetName(39), "GND");
    // Layers 38 and 55 lie directly outside the plane range 39 to 54 and give an empty name
    // instead of a net.
    EXPECT_EQ(Board.GetPlaneNetName(38), "");
    EXPECT_EQ(Board.GetPlaneNetName(55), "");
    // Reading again replaces the pairs.
    Board.Transfer(DirectionRead);
    EXPECT_EQ(Board.LayerPairs.size(), 2u);
}

TEST_F(BoardProxy, DefaultsStandWithoutAnEditor) {
    UnbindEditorApi();
    TBoard Board(5);
    // With no editor bound the read returns 0 and leaves the values the constructor set, which the
    // checks below list.
    EXPECT_EQ(Board.Transfer(DirectionRead), 0);
    EXPECT_EQ(Board.GetPlaneNetName(39), "(No Net)");
    EXPECT_EQ(Board.LayerObject(1)->GetName(), "TopLayer");
    EXPECT_EQ(Board.LayerObject(82)->GetName(), "ViaHoleLayer");
    EXPECT_EQ(ShortText(Board.TopMaterial), "FR-4");
    EXPECT_EQ(Board.TopHeight, 126000);
    EXPECT_TRUE(Board.LayerPairs.empty());
}

TEST_F(BoardProxy, AWriteSendsOnlyWhatChanged) {
    State->Stack = {1, 39, 32};
    State->Pairs = {{1, 32}};
    State->SnapX = 50000, State->SnapY = 20000;
    TBoard Board(5);
    Board.Transfer(DirectionRead);
    EXPECT_EQ(Board.SnapGridSize, 50000);
    // What the read recorded is dropped, so the checks below see only calls made by writes.
    State->Calls.clear();
    Board.Transfer(DirectionWrite);
    // Unchanged: no plane relinked, no grid rewritten, no view moved.
    for (const std::string& C : State->Calls) EXPECT_TRUE(C.rfind("BitField", 0) == 0) << C;
    // Layer 40 is not in the stack, yet a change to its net must still be sent.
    SetShortText(static_cast<TInternalPlane&>(*Board.LayerObject(40)).NetName, "VCC");
    Board.SnapGridSizeY = 10000;
    Board.LayerPairs[0].DrillGuide = 1;
    Board.Transfer(DirectionWrite);
    // Calls was not cleared between the two writes, so this exact list covers both. One changed
    // plane, one changed grid size and one changed pair give one call each, in that order, and
    // nothing for plane 39 or the other values.
    EXPECT_EQ(State->Calls, (std::vector<std::string>{"Plane(0,40)", "Grids(0)", "PairAt(0,0)"}));
}

TEST_F(BoardProxy, ComponentTypeMapIsReadOnceAndWrittenWhole) {
    State->TypeMappings = {{"R", 1}, {"C", 2}};
    TComponentTypeMap Map;
    Map.Transfer(DirectionRead);
    Map.Transfer(DirectionRead);
    ASSERT_EQ(Map.Count(), 2u) << "read twice, held once";
    std::string Prefix;
    std::uint8_t Type = 0;
    Map.GetAt(1, Prefix, Type);
    EXPECT_EQ(Prefix, "C");
    EXPECT_EQ(Type, 2);
    // The out parameters are left untouched, so Prefix still holds the C from the call before.
    Map.GetAt(5, Prefix, Type);  // past the end: nothing
    EXPECT_EQ(Prefix, "C");
    Map.Add("U", 3);
    Map.Transfer(DirectionWrite);
    // The editor's table is emptied first and then refilled in map order. Since Calls was never
    // cleared, the list also shows that the two reads record nothing.
    EXPECT_EQ(State->Calls,
              (std::vector<std::string>{"DeleteAllMappings", "AddMapping(R)", "AddMapping(C)", "AddMapping(U)"}));
    // Three and not five: the deletion keeps the two original mappings from being stored twice.
    EXPECT_EQ(State->TypeMappings.size(), 3u);
}
