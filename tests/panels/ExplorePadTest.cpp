/*
 * Edits pads through their adapter, above all the shape and size entries that a pad keeps per
 * layer. The stack mode decides which of those columns a pad offers and which entries count, so
 * changing the mode or leaving the multi-layer also rewrites entries. Sizes typed for one layer
 * reach the effective values only after RefreshCache, and the tests look at the stored entries and
 * the effective values separately. The other tests cover names, locations, mask overrides, flags
 * and the electrical type.
 */
#include "panels/ExplorePad.h"

#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExplorePadTest : public ExploreBoardTest {
protected:
    // Gives each layer entry its own width of 50 + L mil: 51 on top (1), 53 on entry 3 and 82 on
    // the bottom (32). A width read back later therefore tells which entry it came from. The
    // bottom shape differs from the rest for the same reason, and the mode is set once the entries
    // are filled.
    TPad* Through(TPadStackMode Mode) {
        TPad* P = FreePad("1", 100 * Mil, 100 * Mil, eMultiLayer);
        for (Integer L = 1; L <= PadStackEntries; ++L) {
            P->SetStackShape(L, PadShape::Round);
            P->SetStackXSize(L, (50 + L) * Mil);
            P->SetStackYSize(L, 60 * Mil);
        }
        P->SetStackShape(eBottomLayer, PadShape::Rectangular);
        P->SetPadStackMode(Mode);
        return P;
    }
    static TExplorePad& Pads() { return static_cast<TExplorePad&>(*ExploreAdapterTable(2)); }
    // Keeps text and number in list order, so one comparison catches a wrong order as well as a
    // wrong number.
    static std::vector<std::pair<std::string, Integer>> Entries(const TExplorePickEditor& E) {
        std::vector<std::pair<std::string, Integer>> V;
        for (const TExplorePickItem& I : E.Items) V.emplace_back(I.Text, I.Number);
        return V;
    }
    static void Pick(TPrimitive& P, Integer Attribute, Integer Index) {
        TExplorePickEditor E;
        AdapterOf(P).SetupEditor(P, Attribute, false, E);
        E.Select(Index);
        AdapterOf(P).ApplyEditor(P, Attribute, false, E);
    }
};

TEST_F(ExplorePadTest, PickListsOrderAndNumbers) {
    TPad* P = Through(PadStackFull);
    TExplorePickEditor E;
    Pads().SetupEditor(*P, ea::PadStackMode, false, E);
    EXPECT_EQ(Entries(E), (std::vector<std::pair<std::string, Integer>>{
                              {"Simple", 0}, {"Top-Middle-Bottom", 1}, {"Full Stack", 2}}));
    EXPECT_EQ(E.ItemIndex, 2);
    Pads().SetupEditor(*P, ea::PadShapeAttribute(32), false, E);  // bottom layer: rectangular
    EXPECT_EQ(Entries(E),
              (std::vector<std::pair<std::string, Integer>>{{"Round", 1}, {"Rectangular", 2}, {"Octagonal", 3}}));
    // Shape numbers start at 1 but positions at 0, so Rectangular with number 2 sits at position
    // 1.
    EXPECT_EQ(E.ItemIndex, 1);
    P->DaisyChain = DaisyChainTerminator;
    Pads().SetupEditor(*P, ea::ElectricalType, false, E);
    EXPECT_EQ(Entries(E),
              (std::vector<std::pair<std::string, Integer>>{{"Load", 0}, {"Terminator", 1}, {"Source", 2}}));
    EXPECT_EQ(E.ItemIndex, 1);
}

TEST_F(ExplorePadTest, StackModesDecideColumnsAndEditing) {
    TPad* Top = FreePad("2", 0, 0, eTopLayer);
    EXPECT_FALSE(Pads().CanEditAttribute(*Top, ea::PadStackMode, false));
    TPad* P = Through(PadStackTopMidBottom);
    EXPECT_TRUE(Pads().CanEditAttribute(*P, ea::PadStackMode, false));
    // Three attributes follow each other per layer: shape, X size and Y size. The shape is at 16 +
    // 3 * layer, so entry 2 starts at 22 and its X size is 23.
    const Integer MidLayer1X = ea::PadShapeAttribute(2) + 1;
    const Integer MidLayer2X = ea::PadShapeAttribute(3) + 1;
    EXPECT_TRUE(Pads().CanEditAttribute(*P, MidLayer1X, false));
    // In this mode the first mid layer speaks for the whole middle, so the second has no cells of
    // its own to edit.
    EXPECT_FALSE(Pads().CanEditAttribute(*P, MidLayer2X, false));
    EXPECT_FALSE(Pads().CanEditAttribute(*P, 17, false));
    EXPECT_EQ(TextOf(*P, 17), "-");  // the all-layer cells of a layered stack
    EXPECT_EQ(TextOf(*P, ea::PadShapeAttribute(32)), "Rectangular");

    SetText(*P, MidLayer1X, "70mil");  // per layer: the cache stays stale until refreshed
    // Entry 3 still holds its own 50 + 3 = 53 mil. The refresh spreads the 70 mil over the middle
    // entries up to the last one and leaves the bottom at 82.
    EXPECT_EQ(P->GetStackXSize(eMidLayer1 + 1), 53 * Mil);
    P->RefreshCache();
    EXPECT_EQ(P->GetXSizeOnLayer(eMidLayer1 + 1), 70 * Mil);
    EXPECT_EQ(P->GetXSizeOnLayer(eMidLayer30), 70 * Mil);
    EXPECT_EQ(P->GetXSizeOnLayer(eBottomLayer), 82 * Mil);

    ExploreAttributeSet S;
    Pads().GetAttributeSet(*P, S);
    // 24 is the Y size of the first mid layer and 112 the bottom shape. 25, the shape of the
    // second mid layer, and 16, the shape for all layers, are left out.
    EXPECT_TRUE(S.Contains(24) && S.Contains(112) && !S.Contains(25) && !S.Contains(16));

    Pick(*P, ea::PadStackMode, 0);  // to simple: top's entry over every layer at once
    EXPECT_EQ(P->PadMode, PadStackSimple);
    // The bottom loses both its 82 mil and its rectangular shape to the top entry, 50 + 1 = 51 mil
    // and round.
    EXPECT_EQ(P->GetStackXSize(eBottomLayer), 51 * Mil);
    EXPECT_EQ(P->GetStackShape(eBottomLayer), PadShape::Round);
    Pads().GetAttributeSet(*P, S);
    EXPECT_TRUE(S.Contains(16) && !S.Contains(19));

    SetText(*P, 17, "80mil");  // all layers at once
    for (Integer L : {1, 2, 31, 32}) EXPECT_EQ(P->GetStackXSize(L), 80 * Mil) << L;
    Pick(*P, 16, 2);
    EXPECT_EQ(P->GetStackShape(eMidLayer30), PadShape::Octagonal);
}

TEST_F(ExplorePadTest, LeavingMultiLayerMakesTheStackSimple) {
    TPad* P = Through(PadStackFull);
    TExplorePickEditor Layers;
    Pads().SetupEditor(*P, ea::Layer, false, Layers);
    // The layer list has its own order, so the row is looked up by layer number instead of using
    // the number as a position.
    Layers.Select(Layers.IndexOfNumber(eBottomLayer));
    Pads().ApplyEditor(*P, ea::Layer, false, Layers);
    EXPECT_EQ(P->Layer, eBottomLayer);
    EXPECT_EQ(P->PadMode, PadStackSimple);
    // Although the pad lands on the bottom, it takes the top entry, round and 51 mil, and not the
    // rectangular 82 mil that the bottom had.
    EXPECT_EQ(P->GetShapeOnLayer(eBottomLayer), PadShape::Round);  // after the refresh
    EXPECT_EQ(P->GetXSizeOnLayer(eBottomLayer), 51 * Mil);
    TPad* Q = Through(PadStackTopMidBottom);
    // The direct write has to collapse the stack too, without help from an editor.
    Pads().SetIntValue(*Q, ea::Layer, eTopLayer);
    EXPECT_EQ(Q->PadMode, PadStackSimple);
}

TEST_F(ExplorePadTest, NamesLocationsHolesAndRotation) {
    TComp* U3 = Component("U3", 1);
    TPad* Pin = U3->FindPadByName("1");
    TPad* Loose = FreePad("1", 0, 0);
    EXPECT_EQ(TextOf(*Pin, ea::Name), "U3-1");
    EXPECT_EQ(TextOf(*Loose, ea::Name), "Free-1");
    TExploreTextEditor E;
    Pads().SetupEditor(*Pin, ea::Name, false, E);
    // The cell shows the owner in front, as in U3-1, but the editor holds just the pad's own name;
    // otherwise applying it unchanged would put the prefix into the name.
    EXPECT_EQ(E.Text, "1");
    E.Text = std::string(25, 'N');
    Pads().ApplyEditor(*Loose, ea::Name, false, E);
    // Longer names are cut to 20 characters and not refused.
    EXPECT_EQ(Loose->GetName(), std::string(20, 'N'));

    Origin(10, 20, false);
    // The board is metric here. A unit in the text wins, so 15mil is taken as mils, while the bare
    // 0.5 means millimetres. Sizes do not get the origin added.
    SetText(*Loose, ea::HoleSize, "15mil");
    EXPECT_EQ(Loose->HoleSize, 15 * Mil);
    SetText(*Loose, ea::HoleSize, "0.5");
    EXPECT_EQ(Loose->HoleSize, MMToCoord(0.5));
    E.Text = "abc";
    Pads().ApplyEditor(*Loose, ea::X1, false, E);
    EXPECT_EQ(Loose->X, 0);
    E.Text = "1";
    Pads().ApplyEditor(*Loose, ea::X1, false, E);
    // Only the typed part is metric: the origin of 10 mil is added to 1 mm, and the cell takes it
    // off again to show 1mm.
    EXPECT_EQ(Loose->X, 10 * Mil + MMToCoord(1));
    EXPECT_EQ(TextOf(*Loose, ea::X1), "1mm");

    Loose->Rotation = 90;
    EXPECT_EQ(TextOf(*Loose, ea::Rotation), "90.000");
    E.Text = "abc";
    Pads().ApplyEditor(*Loose, ea::Rotation, false, E);
    EXPECT_EQ(Loose->Rotation, 90);
    E.Text = "";
    Pads().ApplyEditor(*Loose, ea::Rotation, false, E);
    EXPECT_EQ(Loose->Rotation, 0);
}

TEST_F(ExplorePadTest, FlagsMasksAndElectricalType) {
    TPad* P = FreePad("1", 0, 0);
    EXPECT_EQ(TextOf(*P, ea::SolderMaskOverride), "False");
    EXPECT_EQ(TextOf(*P, ea::SolderMaskExpansion), "");
    EXPECT_FALSE(Pads().CanEditAttribute(*P, ea::SolderMaskExpansion, false));
    Pads().SetIntValue(*P, ea::SolderMaskOverride, 1);  // the rule value becomes the hand-set one
    EXPECT_EQ(TextOf(*P, ea::SolderMaskOverride), "True");
    EXPECT_EQ(TextOf(*P, ea::SolderMaskExpansion), "4mil");
    EXPECT_TRUE(Pads().CanEditAttribute(*P, ea::SolderMaskExpansion, false));
    SetText(*P, ea::SolderMaskExpansion, "6mil");
    EXPECT_EQ(P->GetSolderMaskExpansion(), 6 * Mil);
    TExploreCheckEditor Check;
    Pads().SetupEditor(*P, ea::PasteMaskOverride, false, Check);
    EXPECT_FALSE(Check.Checked);

    Pads().SetIntValue(*P, ea::TentingBottom, 1);
    EXPECT_TRUE(P->GetTentingBottom());
    EXPECT_EQ(TextOf(*P, ea::TentingBottom), "True");
    Check.Checked = false;
    Pads().ApplyEditor(*P, ea::Plated, false, Check);
    EXPECT_FALSE(P->Plated);
    EXPECT_EQ(TextOf(*P, ea::Plated), "False");
    TExploreImage Image;
    EXPECT_TRUE(Pads().GetAttributeImage(*P, ea::TentingBottom, Image));
    // A flag that is on is drawn with this image; an attribute without a picture, such as the
    // name, returns false.
    EXPECT_EQ(Image.ResourceName, "ENABLEDBITMAP");
    EXPECT_FALSE(Pads().GetAttributeImage(*P, ea::Name, Image));

    TExplorePickEditor Type;
    Pads().SetupEditor(*P, ea::ElectricalType, false, Type);
    // The item is found by its text in any case. Sink matches none, so the pad stays a Source.
    Type.Text = "source";
    Pads().ApplyEditor(*P, ea::ElectricalType, false, Type);
    EXPECT_EQ(P->DaisyChain, DaisyChainSource);
    Type.Text = "Sink";
    Pads().ApplyEditor(*P, ea::ElectricalType, false, Type);
    EXPECT_EQ(TextOf(*P, ea::ElectricalType), "Source");
}

}  // namespace
}  // namespace trazelle::test
