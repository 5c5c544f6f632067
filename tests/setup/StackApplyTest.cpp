// Applying an edited layer stack to the demo board: the planes' objects and nets.
#include "ModuleDialogFixture.h"
#include "model/board/LayerStack.h"
#include "setup/dialogs/LayerStackEditor.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;

using StackApplyTest = ModuleDialogTest;

std::vector<std::string> PolygonNetsOn(const TBoard& Board, TLayer Layer) {
    std::vector<std::string> Nets;
    Board.ForEachPolygon([&](TPrimitive* P) {
        if (P->Layer == Layer) Nets.push_back(P->Net && P->GetInNet() ? P->Net->GetName() : std::string());
    });
    std::sort(Nets.begin(), Nets.end());
    return Nets;
}

TEST_F(StackApplyTest, APullBackAloneMovesNoPolygonAndARemovedPlaneStaysOut) {
    const TLayer Power = static_cast<TLayer>(eInternalPlane1 + 1);
    // One split of the power plane without a net: a pull-back change must not give it one.
    TPrimitive* Split = nullptr;
    Board->ForEachPolygon([&](TPrimitive* P) {
        if (!Split && P->Layer == Power) Split = P;
    });
    ASSERT_NE(Split, nullptr);
    Split->BeginModify();
    Split->Net = nullptr;
    Split->EndModify();
    const std::vector<std::string> Before = PolygonNetsOn(*Board, Power);
    ASSERT_EQ(Before.front(), "");
    Board->LayerStack->GetPlane(Power)->NetName = "VCC";
    ASSERT_FALSE(Before.empty());
    const auto Apply = [&](TLayerStackEditor& Editor) {
        Editor.ComputePlaneChanges();
        Editor.CopyToStack(*Board->LayerStack);
        Editor.ApplyPlaneChanges();
    };
    {
        TLayerStackEditor Editor(*Board);
        Editor.RebuildItems();
        Editor.GetStack()->GetPlane(Power)->PullBack += 10000;
        Apply(Editor);
        EXPECT_EQ(Editor.PlaneChange[1], TLayerStackEditor::PlaneChanged);
        EXPECT_FALSE(Editor.PlaneNetChanged[1]);
    }
    EXPECT_EQ(PolygonNetsOn(*Board, Power), Before);
    {
        TLayerStackEditor Editor(*Board);
        Editor.RebuildItems();
        ASSERT_TRUE(Editor.RemoveLayer(Editor.GetStack()->GetPlane(eInternalPlane1)));
        Apply(Editor);
        EXPECT_EQ(Editor.PlaneChange[0], TLayerStackEditor::PlaneRemoved);
    }
    // The removed plane named GND: it is not linked back in by its net.
    const TInternalPlane* Ground = Board->LayerStack->GetPlane(eInternalPlane1);
    EXPECT_FALSE(Ground->IsInStack());
    EXPECT_EQ(Ground->NetName, NoNetName);
    EXPECT_TRUE(PolygonNetsOn(*Board, eInternalPlane1).empty());
}

}  // namespace
}  // namespace setup_test
