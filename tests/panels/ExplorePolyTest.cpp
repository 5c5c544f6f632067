/*
 * Edits polygons, coordinates, from-tos and object classes through their adapters, with emphasis
 * on the writes that must be refused. A pick edit may choose by position, by typed text or by
 * both, and the stored field is then compared with the shown cell. From-to ends and class names
 * are checked against the other objects on the board, so those tests first add the objects to
 * collide with.
 */
#include "panels/ExplorePoly.h"

#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExplorePolyTest : public ExploreBoardTest {
protected:
    TPoly* Poly(Byte Type, TLayer L) {
        auto* P = new TPoly;
        P->PolygonType = Type;
        P->Layer = L;
        return Add(P);
    }
    // A given Text replaces the text set by Select, so the calls below can type a choice in a
    // different case.
    static void Pick(TPrimitive& P, Integer Attribute, Integer Index, const char* Text = nullptr) {
        TExplorePickEditor E;
        AdapterOf(P).SetupEditor(P, Attribute, false, E);
        E.Select(Index);
        if (Text) E.Text = Text;
        AdapterOf(P).ApplyEditor(P, Attribute, false, E);
    }
    TFromTo* FromTo(const std::string& From, const std::string& To) {
        auto* F = new TFromTo;
        F->SetNetName("GND");
        F->SetFromPadName(From);
        F->SetToPadName(To);
        return Add(F);
    }
};

TEST_F(ExplorePolyTest, SplitPlanesAndPourSettings) {
    TPoly* Plane = Poly(ptSplitPlane, eInternalPlane1);
    ExploreAttributeSet S;
    AdapterOf(*Plane).GetAttributeSet(*Plane, S);
    EXPECT_EQ(S.Members(), (std::vector<ExploreAttributeId>{0, 2, 3}));
    EXPECT_FALSE(AdapterOf(*Plane).CanEditAttribute(*Plane, ea::Layer, false));
    EXPECT_FALSE(AdapterOf(*Plane).CanEditAttribute(*Plane, ea::HatchingStyle, false));
    TPoly Unlisted;  // a plane in no list of the board
    Unlisted.PolygonType = ptSplitPlane;
    std::string Kind;
    // The adapter of another plane serves here as well, because the object to be read is passed
    // with each call.
    AdapterOf(*Plane).GetTextValue(Unlisted, ea::ObjectKind, Kind);
    EXPECT_EQ(Kind, "Internal Plane");

    TPoly* Pour = Poly(ptPolygon, eTopLayer);
    EXPECT_TRUE(AdapterOf(*Pour).CanEditAttribute(*Pour, ea::Layer, false));
    AdapterOf(*Pour).SetIntValue(*Pour, ea::Layer, eInternalPlane1 + 1);
    EXPECT_EQ(Pour->Layer, eInternalPlane1 + 1);  // stays until its next edit in the list
    Pick(*Pour, ea::SurroundPads, 0, "octagons");
    // The edit of the pads' surround also moved the pour off the internal plane and back to the
    // top layer, so an edit may change more than its own attribute.
    EXPECT_EQ(Pour->Layer, eTopLayer);
    EXPECT_TRUE(Pour->UseOctagons);
    EXPECT_EQ(TextOf(*Pour, ea::SurroundPads), "Octagons");
    Pick(*Pour, ea::SurroundPads, 1, "round");
    EXPECT_FALSE(Pour->UseOctagons);
    Pick(*Pour, ea::HatchingStyle, 4);
    EXPECT_EQ(TextOf(*Pour, ea::HatchingStyle), "No Hatching");
    SetText(*Pour, ea::PolygonGridSize, "5mil");
    EXPECT_EQ(Pour->GridSize, 5 * Mil);
    EXPECT_EQ(TextOf(*Pour, ea::X1), "-");
}

TEST_F(ExplorePolyTest, CoordinateFontAndUnitStyle) {
    auto* C = Add(new TCoordinate);
    C->Font = 0;
    EXPECT_EQ(TextOf(*C, ea::Font), "Default");
    TExplorePickEditor E;
    AdapterOf(*C).SetupEditor(*C, ea::Font, false, E);
    // Font 0 has a name in the cell but no row in the list, so nothing is selected.
    EXPECT_EQ(E.ItemIndex, -1);
    Pick(*C, ea::Font, 2);
    // Font numbers run one ahead of positions: position 2 stores font 3.
    EXPECT_EQ(C->Font, 3);
    Pick(*C, ea::CoordinateUnitStyle, 1);
    EXPECT_EQ(TextOf(*C, ea::CoordinateUnitStyle), "Normal");
    SetText(*C, ea::CoordinateSize, "12mil");
    EXPECT_EQ(C->Size, 12 * Mil);
}

TEST_F(ExplorePolyTest, FromToEndsNeverRepeat) {
    TFromTo* A = FromTo("U1-1", "U2-1");
    // Shares the from pad with A, so just the to pad keeps the two apart.
    FromTo("U1-1", "U3-1");
    TExplorePrimitive& F = AdapterOf(*A);
    EXPECT_EQ(TextOf(*A, ea::FromPad), "U1-1");
    EXPECT_FALSE(F.CanEditAttribute(*A, ea::Net, false));
    EXPECT_TRUE(F.CanEditAttribute(*A, ea::ToPad, false));
    TExplorePickEditor E;
    // No SetupEditor is needed for this: the typed text alone decides. A from-to may not end where
    // it starts.
    E.Text = "U1-1";  // the other end's pad
    F.ApplyEditor(*A, ea::ToPad, false, E);
    EXPECT_EQ(A->GetToPadName(), "U2-1");
    // U1-1 to U3-1 exists already, and lower case does not make it a different pair; the old end
    // stays.
    E.Text = "u3-1";  // would repeat the second from-to
    F.ApplyEditor(*A, ea::ToPad, false, E);
    EXPECT_EQ(A->GetToPadName(), "U2-1");
    E.Text = "U4-2";
    F.ApplyEditor(*A, ea::ToPad, false, E);
    EXPECT_EQ(A->GetToPadName(), "U4-2");
}

TEST_F(ExplorePolyTest, ClassNamesAreUniquePerKind) {
    auto* Power = Add(new TObjectClass(ckNetClass));
    Power->SetName("Power");
    auto* Other = Add(new TObjectClass(ckNetClass));
    Other->SetName("Signals");
    auto* Parts = Add(new TObjectClass(ckComponentClass));
    Parts->SetName("Big");
    auto* All = Add(new TObjectClass(ckNetClass));
    All->SetName("All Nets");
    All->SuperClass = true;
    TExplorePrimitive& A = AdapterOf(*Power);
    A.SetTextValue(*Power, ea::Name, "big");  // another kind's name: fine
    EXPECT_EQ(Power->GetName(), "big");
    // Signals is a net class like this one, so the name is taken whatever its case. Big was
    // allowed above because it names a component class.
    A.SetTextValue(*Power, ea::Name, "SIGNALS");
    EXPECT_EQ(Power->GetName(), "big");
    // Nothing else is called Everything, but a class marked SuperClass keeps its name.
    A.SetTextValue(*All, ea::Name, "Everything");
    EXPECT_EQ(All->GetName(), "All Nets");
    EXPECT_EQ(TextOf(*Parts, ea::ClassType), "Component Class");
    EXPECT_FALSE(A.CanEditAttribute(*Power, ea::Name, true));
    EXPECT_FALSE(A.EditAttributeWithDialog(*Power, ea::ClassMembers));  // no browser here
}

}  // namespace
}  // namespace trazelle::test
