/*
 * Drives dimension objects through their attribute adapters as an editor would and checks the
 * values that land on the TDimension. A cell is read with TextOf and changed either as typed text
 * or through SetupEditor, a choice, and ApplyEditor, in that order. The fixture owns the
 * dimensions, while each one points at the shared board for its units and origin. What may be
 * edited depends on the present state of the object, so several tests change one attribute and
 * then ask again about another.
 */
#include "panels/ExploreDimension.h"

#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExploreDimensionTest : public ExploreBoardTest {
protected:
    // Ownership moves into Owned before the raw pointer is handed out. A later growth of the
    // vector moves the unique_ptrs and not the dimensions, so pointers returned earlier stay
    // valid.
    TDimension* Dimension(Byte Kind) {
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(Kind);
        D->Board = Board.get();
        D->MeasuredValue = 12345000;  // 1234.5 mil
        Owned.push_back(std::move(D));
        return Owned.back().get();
    }
    static std::vector<std::string> Texts(const TExplorePickEditor& E) {
        std::vector<std::string> V;
        for (const TExplorePickItem& I : E.Items) V.push_back(I.Text);
        return V;
    }
    // Index is the position in the list, not the number that the item carries.
    static void Pick(TPrimitive& P, Integer Attribute, Integer Index) {
        TExplorePickEditor E;
        AdapterOf(P).SetupEditor(P, Attribute, false, E);
        E.Select(Index);
        AdapterOf(P).ApplyEditor(P, Attribute, false, E);
    }
    std::vector<std::unique_ptr<TDimension>> Owned;
};

TEST_F(ExploreDimensionTest, FormatUnitAndPrecision) {
    TDimension* D = Dimension(dkLinear);
    D->TextFormat.Set("");
    D->TextPrecision = 1;
    TExplorePrimitive& A = AdapterOf(*D);
    EXPECT_EQ(TextOf(*D, ea::DimensionFormat), "None");
    EXPECT_FALSE(A.CanEditAttribute(*D, ea::DimensionUnit, false));
    EXPECT_FALSE(A.CanEditAttribute(*D, ea::DimensionPrecision, false));
    // The 10 in the stored format stands for the measured value: with one decimal, 12345000 under
    // "10mil" reads 1234.5mil.
    Pick(*D, ea::DimensionFormat, 2);
    EXPECT_EQ(D->TextFormat.Get(), "10mil");
    EXPECT_TRUE(A.CanEditAttribute(*D, ea::DimensionUnit, false));
    EXPECT_EQ(TextOf(*D, ea::DimensionFormat), "1234.5mil");

    TExplorePickEditor Units;
    A.SetupEditor(*D, ea::DimensionUnit, false, Units);
    EXPECT_EQ(Texts(Units), (std::vector<std::string>{"Mils", "Millimeters", "Inches", "Centimeters", "Automatic"}));
    // Position and number differ here, 1 against 2, so neither can be used in place of the other.
    EXPECT_EQ(Units.Items[1].Number, 2);
    // Changing the text alone is enough: it is matched without regard to case, and text that
    // matches no item leaves the unit as it was.
    Units.Text = "millimeters";
    A.ApplyEditor(*D, ea::DimensionUnit, false, Units);
    EXPECT_EQ(D->TextDimensionUnit, duMillimeters);
    Units.Text = "Furlongs";
    A.ApplyEditor(*D, ea::DimensionUnit, false, Units);
    EXPECT_EQ(D->TextDimensionUnit, duMillimeters);

    D->TextPrecision = 9;  // as read from a file
    EXPECT_EQ(TextOf(*D, ea::DimensionPrecision), "9");
    TExplorePickEditor Precision;
    A.SetupEditor(*D, ea::DimensionPrecision, false, Precision);
    // A precision of 9 has no entry among the seven, so the list falls back to its first item
    // while the cell still shows 9.
    EXPECT_EQ(Precision.ItemIndex, 0);
    EXPECT_EQ(Precision.Count(), 7);

    EXPECT_FALSE(A.CanEditAttribute(*D, ea::ArrowLength, false));
    Pick(*D, ea::ArrowPosition, 1);
    EXPECT_TRUE(A.CanEditAttribute(*D, ea::ArrowLength, false));
    EXPECT_EQ(TextOf(*D, ea::ArrowPosition), "Outside");
}

TEST_F(ExploreDimensionTest, AngularFormsFollowTheUnit) {
    TDimension* D = Dimension(dkAngular);
    D->TextFormat.Set("");
    EXPECT_EQ(TextOf(*D, ea::DimensionFormat), "");
    D->TextDimensionUnit = 5;  // radians
    TExplorePickEditor E;
    AdapterOf(*D).SetupEditor(*D, ea::DimensionFormat, false, E);
    EXPECT_EQ(E.Count(), 2);
    // Position 0 stores unit 4, which also brings the longer list of formats back: five instead of
    // two. E is reused, so these counts hold only if SetupEditor drops the earlier items.
    Pick(*D, ea::DimensionUnit, 0);
    EXPECT_EQ(D->TextDimensionUnit, 4);
    AdapterOf(*D).SetupEditor(*D, ea::DimensionFormat, false, E);
    EXPECT_EQ(E.Count(), 5);
    Pick(*D, ea::DimensionFormat, 3);
    EXPECT_EQ(D->TextFormat.Get(), "10*10*");
    AdapterOf(*D).SetupEditor(*D, ea::DimensionPrecision, false, E);
    EXPECT_EQ(E.Count(), 6);
}

TEST_F(ExploreDimensionTest, KindAttributesAndRelayout) {
    TDimension* Leader = Dimension(dkLeader);
    TExplorePrimitive& L = AdapterOf(*Leader);
    EXPECT_FALSE(L.CanEditAttribute(*Leader, ea::CoordinateSize, false));
    TExplorePickEditor Shapes;
    L.SetupEditor(*Leader, ea::LeaderShape, false, Shapes);
    EXPECT_EQ(Texts(Shapes), (std::vector<std::string>{"None", "Round", "Square"}));
    Shapes.Text = "round";
    L.ApplyEditor(*Leader, ea::LeaderShape, false, Shapes);
    EXPECT_TRUE(L.CanEditAttribute(*Leader, ea::CoordinateSize, false));
    EXPECT_EQ(TextOf(*Leader, ea::LeaderShape), "Round");

    Origin(1000, 1000);
    TDimension* Old = Dimension(dkOriginal);
    Old->SetInBoard(true);
    Old->X = 1500 * Mil;
    EXPECT_EQ(TextOf(*Old, ea::X1), "500mil");
    // Shown locations are relative to the origin: 1500 - 1000 gives 500mil, and a typed 600 is
    // stored as 1600.
    SetText(*Old, ea::X1, "600mil");
    EXPECT_EQ(Old->X, 1600 * Mil);
    Old->SetInBoard(false);

    TDimension* Radial = Dimension(dkRadial);
    SetText(*Radial, ea::AngularStep, "30");
    EXPECT_EQ(AdapterOf(*Radial).GetFloatValue(*Radial, ea::AngularStep), 30);

    TDimension* Baseline = Dimension(6);  // every write marks the layout out of date
    Baseline->RememberLayout();
    ASSERT_FALSE(Baseline->NeedsLayout());
    SetText(*Baseline, ea::DimensionTextHeight, "50mil");
    EXPECT_EQ(Baseline->TextHeight, 50 * Mil);
    EXPECT_TRUE(Baseline->NeedsLayout());
    // The text write has already made the layout stale, so it is remembered again; otherwise the
    // check after the rotation would pass without proving anything.
    Baseline->RememberLayout();
    AdapterOf(*Baseline).SetFloatValue(*Baseline, ea::Rotation, 90);
    EXPECT_TRUE(Baseline->NeedsLayout());
}

}  // namespace
}  // namespace trazelle::test
