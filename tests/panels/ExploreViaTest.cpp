/*
 * Checks the list adapter for vias: the layers a via spans, its sizes, and the solder mask and
 * test point flags. Layer choices come from the board's layer stack, and the start and stop layers
 * are put in stack order after an edit. The mask expansion can be shown and edited only once the
 * override is on, so the tests set the flag first.
 */
#include "panels/ExploreVia.h"

#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExploreViaTest : public ExploreBoardTest {
protected:
    // The layers are left at their defaults, which span from the top to the bottom layer.
    TVia* Via() {
        auto* V = new TVia;
        V->X = 100 * Mil, V->Y = 200 * Mil;
        return Add(V);
    }
    static TExploreVia& Vias() { return static_cast<TExploreVia&>(*ExploreAdapterTable(3)); }
};

TEST_F(ExploreViaTest, SpanLayersByTheirPlaceInTheStack) {
    TVia* V = Via();
    EXPECT_FALSE(Vias().CanEditAttribute(*V, ea::Layer, false));
    EXPECT_EQ(TextOf(*V, ea::StartLayer), "Top Layer");
    EXPECT_EQ(TextOf(*V, ea::StopLayer), "Bottom Layer");
    TExplorePickEditor E;
    Vias().SetupEditor(*V, ea::StartLayer, false, E);
    ASSERT_GE(E.Count(), 2);
    EXPECT_EQ(E.Items.front().Text, "Top Layer");
    EXPECT_EQ(E.ItemIndex, 0);
    // Selects by layer number, because an entry's position in the list depends on the stack.
    E.Select(E.IndexOfNumber(eBottomLayer));
    Vias().ApplyEditor(*V, ea::StartLayer, false, E);
    EXPECT_EQ(V->StartLayer, eBottomLayer);
    // Start and stop may be the same layer; the edit does not push the stop layer away.
    EXPECT_EQ(V->EndLayer, eBottomLayer);
    // A stop layer above the start: the layers are put in order after the edit.
    E.Select(E.IndexOfNumber(eTopLayer));
    // The edit alone would leave the start at the bottom and the stop at the top; ordering swaps
    // them, so the start changes although only the stop was edited.
    Vias().ApplyEditor(*V, ea::StopLayer, false, E);
    EXPECT_EQ(V->StartLayer, eTopLayer);
    EXPECT_EQ(V->EndLayer, eBottomLayer);
    Vias().SetIntValue(*V, ea::StopLayer, eTopOverlay);  // not a copper layer: not stored
    EXPECT_EQ(V->EndLayer, eBottomLayer);
    // This via has no board and so no layer stack to list; the entries left in the editor from
    // before are cleared.
    TVia Loose;
    Vias().SetupEditor(Loose, ea::StartLayer, false, E);
    EXPECT_EQ(E.Count(), 0);
}

TEST_F(ExploreViaTest, SizesFlagsAndMask) {
    TVia* V = Via();
    // The via's X of 100 mil now coincides with the origin and shows as zero.
    Origin(100, 0);
    EXPECT_EQ(TextOf(*V, ea::X1), "0mil");
    SetText(*V, ea::ViaDiameter, "40mil");
    SetText(*V, ea::HoleSize, "50mil");  // not bounded by the diameter
    EXPECT_EQ(V->Diameter, 40 * Mil);
    EXPECT_EQ(V->HoleSize, 50 * Mil);
    EXPECT_EQ(TextOf(*V, ea::SolderMaskExpansion), "");
    EXPECT_FALSE(Vias().CanEditAttribute(*V, ea::SolderMaskExpansion, false));
    TExploreCheckEditor Check;
    Check.Checked = true;
    // Turning the override on is what makes the expansion editable; before it, the cell is empty
    // and refuses edits.
    Vias().ApplyEditor(*V, ea::SolderMaskOverride, false, Check);
    EXPECT_TRUE(Vias().CanEditAttribute(*V, ea::SolderMaskExpansion, false));
    SetText(*V, ea::SolderMaskExpansion, "3mil");
    EXPECT_EQ(TextOf(*V, ea::SolderMaskExpansion), "3mil");
    // Flags are written as integers, with 1 for set, and read back as "True".
    Vias().SetIntValue(*V, ea::TestpointTop, 1);
    EXPECT_TRUE(V->GetTestPointTop());
    EXPECT_EQ(TextOf(*V, ea::TestpointTop), "True");
}

}  // namespace
}  // namespace trazelle::test
