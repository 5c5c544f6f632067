/*
 * Checks what a via reports about its layer span: connection points, outline shapes, sizes, solder
 * openings and test points. Some tests use a via that is on no board; the fixture tests add vias
 * to a board, where the order of the layer stack decides what lies inside the span. Two helpers
 * reduce points and shapes to lists of layer numbers, so that a whole span is compared at once.
 */
#include "model/primitives/Viaobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "services/server/PropertyDialogs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TTestOwner;
using test::TTestOwnerServices;

constexpr Coord Mil = 10000;

struct ViaBoard : ::testing::Test {
    // Declared before the board, so the services exist while the board is built and are still
    // there when it is destroyed.
    TTestOwnerServices Owners;
    TBoard Board;

    TVia* AddVia(TLayer Start = eTopLayer, TLayer End = eBottomLayer) {
        // The span is set before the via is added, because AddPrimitive puts the span's missing
        // layers into the stack.
        auto* V = new TVia;
        V->StartLayer = Start;
        V->EndLayer = End;
        Board.AddPrimitive(V);
        return V;
    }
    // The stack Top, Mid1, Mid2, Bottom.
    void FourLayers() {
        Board.LayerStack->InsertLayer(eMidLayer1);
        Board.LayerStack->InsertLayer(eMidLayer1 + 1);
    }
};

// Copies just the first Count entries of the Layer array. The expectation inside reports a failure
// without stopping the test, so the list is still returned.
std::vector<Integer> PointLayers(const TVia& V) {
    auto P = std::make_unique<TCoordinates>();
    EXPECT_TRUE(V.GetConnectionPoints(*P));
    return std::vector<Integer>(P->Layer, P->Layer + P->Count);
}

// Also checks that each shape is a circle of half the via's diameter, so tests that compare layers
// cover the geometry too. An empty shape list runs none of these checks.
std::vector<Integer> ShapeLayers(const TVia& V) {
    TPrimShapeList Shapes;
    V.GetOutlineShapes(Shapes);
    std::vector<Integer> Layers;
    for (const TPrimShape& S : Shapes) {
        EXPECT_EQ(S.Kind, ShapeKind::Circle);
        EXPECT_DOUBLE_EQ(S.Radius, V.Diameter * 0.5);
        Layers.push_back(S.Layer);
    }
    return Layers;
}

TEST(ViaTest, NewViaIsAThroughVia) {
    TVia V;
    EXPECT_EQ(V.ObjectId, eViaObject);
    EXPECT_EQ(V.Layer, eMultiLayer);
    EXPECT_EQ(V.Diameter, 50 * Mil);
    EXPECT_EQ(V.HoleSize, 28 * Mil);
    EXPECT_TRUE(V.IsThroughVia());
    EXPECT_EQ(V.RuleCache, TPadRuleCache());
    EXPECT_EQ(PointLayers(V), (std::vector<Integer>{eMultiLayer}));
    EXPECT_EQ(ShapeLayers(V), (std::vector<Integer>{eMultiLayer}));
    Coord X1, Y1, X2, Y2;
    V.X = 100;
    V.GetBoundingRect(X1, Y1, X2, Y2);
    // Y was left at 0 and a mil is 10000 units, so the 50 mil via reaches from 100 - 250000 =
    // -249900 in X up to 250000 in Y.
    EXPECT_EQ(X1, 100 - 25 * Mil);
    EXPECT_EQ(Y2, 25 * Mil);
    V.GetPaintRectangle(X1, Y1, X2, Y2);
    EXPECT_EQ(Y2, 45 * Mil);
    std::string D;
    V.GetDescription(D);
    EXPECT_EQ(D, "");
}

TEST(ViaTest, BlindViaHasAPointAndAShapePerLayer) {
    TVia V;
    V.EndLayer = eMidLayer1;
    EXPECT_EQ(PointLayers(V), (std::vector<Integer>{1, 2}));
    EXPECT_EQ(ShapeLayers(V), (std::vector<Integer>{1, 2}));
    V.StartLayer = 5;
    V.EndLayer = 3;  // upside down: no shapes
    EXPECT_TRUE(ShapeLayers(V).empty());
}

TEST_F(ViaBoard, SpanFollowsTheStackOrder) {
    FourLayers();
    TVia* V = AddVia(eTopLayer, eMidLayer1);
    // The span stops at Mid1, so Mid2 and Bottom are out of reach. The multi layer and the
    // keep-out layer count as connected, while the overlay and layers outside the stack do not.
    const std::pair<Integer, bool> Reach[] = {{eTopLayer, true},       {eMidLayer1, true},   {eMidLayer1 + 1, false},
                                              {eBottomLayer, false},   {eMultiLayer, true},  {eKeepOutLayer, true},
                                              {eMidLayer1 + 5, false}, {eTopOverlay, false}, {eInternalPlane1, false}};
    for (const auto& [L, Reached] : Reach) EXPECT_EQ(V->IsConnectedToLayer(L), Reached) << L;
    EXPECT_EQ(V->GetSizeOnLayer(eMidLayer1), 50 * Mil);
    // Zero means that the via has nothing on that layer. The top solder opening is 50 + 8 = 58
    // mil, and the bottom one is 0 because the span ends on Mid1.
    EXPECT_EQ(V->GetSizeOnLayer(eMidLayer1 + 1), 0);
    EXPECT_EQ(V->GetSizeOnLayer(eTopSolder), 58 * Mil);
    EXPECT_EQ(V->GetSizeOnLayer(eBottomSolder), 0);
    EXPECT_EQ(V->GetSizeOnLayer(eDrillGuide), 28 * Mil);
    EXPECT_EQ(V->GetSizeOnLayer(eMultiLayer), 50 * Mil);
    EXPECT_EQ(V->GetSizeOnLayer(eTopPaste), 0);

    // A plane between the top and the mid layer lies inside a span that ends on Mid1 although
    // its number is higher; a via that ends on the plane does not reach Mid1.
    Board.SetPlaneNetName(eInternalPlane1, "GND");  // linked below the top layer
    // V itself has not changed: its reach is worked out against the stack as it is now, so a layer
    // linked in between joins the span.
    EXPECT_TRUE(V->IsConnectedToLayer(eInternalPlane1));
    EXPECT_EQ(V->GetSizeOnLayer(eInternalPlane1), 68 * Mil);  // no connection: the clearance hole
    TVia* ToPlane = AddVia(eTopLayer, eInternalPlane1);
    EXPECT_FALSE(ToPlane->IsConnectedToLayer(eMidLayer1));
    EXPECT_EQ(ToPlane->GetLowerLayerObject()->LayerId, eInternalPlane1);
    auto Pair = ToPlane->GetDrillLayerPair();
    EXPECT_EQ(Pair->LowLayer, eTopLayer);
    EXPECT_EQ(Pair->HighLayer, eInternalPlane1);
}

TEST_F(ViaBoard, TentingAndSolderOpenings) {
    TVia* V = AddVia();
    V->SetTentingTop(true);
    EXPECT_EQ(V->GetSizeOnLayer(eTopSolder), 0);
    EXPECT_EQ(V->GetSizeOnLayer(eBottomSolder), 58 * Mil);
    TVia* Buried = AddVia(eMidLayer1, eMidLayer1 + 1);
    EXPECT_EQ(Buried->GetSizeOnLayer(eTopSolder), 0);
    EXPECT_EQ(Buried->GetSizeOnLayer(eBottomSolder), 0);
}

TEST_F(ViaBoard, AddingABlindViaInsertsItsLayersIntoTheStack) {
    // The stack starts with Top and Bottom, so the one missing end layer brings the signal count
    // to 3.
    AddVia(eTopLayer, eMidLayer1 + 3);
    EXPECT_TRUE(Board.GetLayer(eMidLayer1 + 3)->IsInStack());
    EXPECT_EQ(Board.LayerStack->SignalLayerCount(), 3);
    TVia* V = AddVia(eInternalPlane1 + 2, eBottomLayer);
    EXPECT_TRUE(Board.GetLayer(eInternalPlane1 + 2)->IsInStack());
    V->MarkLayersUsed();
    EXPECT_TRUE(Board.IsLayerUsed(eInternalPlane1 + 2));
    EXPECT_TRUE(Board.IsLayerUsed(eMultiLayer));
}

TEST_F(ViaBoard, EditPropertiesPutsTheSpanRightWayRound) {
    // Installed for its own lifetime. The destructor clears the pointer, so no later test reaches
    // a dialog object that is gone.
    struct TDialog : TPropertyDialogServices {
        TDialog() { InstallPropertyDialogServices(this); }
        ~TDialog() override { InstallPropertyDialogServices(nullptr); }
        Integer RunChangeViaDialog(TBoard*, TPrimitive* O) override {
            auto* V = static_cast<TVia*>(O);
            // Written upside down, layer 4 to layer 2, so EditProperties has to swap the ends once
            // the dialog returns.
            V->StartLayer = eMidLayer1 + 2;
            V->EndLayer = eMidLayer1;
            return 1;
        }
    } Dialog;
    TVia* V = AddVia();
    EXPECT_EQ(V->EditProperties(nullptr), 1);
    EXPECT_EQ(V->StartLayer, eMidLayer1);
    EXPECT_EQ(V->EndLayer, eMidLayer1 + 2);
}

TEST(ViaTest, FlipKeepsTheSpanMirrorAndRotateMoveTheCentre) {
    TVia V;
    V.StartLayer = eTopLayer;
    V.EndLayer = eMidLayer1;
    V.X = 10 * Mil;
    V.FlipLayer();
    EXPECT_EQ(V.StartLayer, eTopLayer);
    EXPECT_EQ(V.EndLayer, eMidLayer1);
    EXPECT_EQ(V.Layer, eMultiLayer);
    V.Mirror(0, 0);
    EXPECT_EQ(V.X, -10 * Mil);
    // A quarter turn counter-clockwise takes (x, y) to (-y, x), so (-10, 0) mil becomes (0, -10)
    // mil.
    V.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(V.X, 0);
    EXPECT_EQ(V.Y, -10 * Mil);
}

TEST(ViaTest, TestPointsNeedTheSide) {
    struct TCase {
        TLayer Start, End;
        bool Top, Bottom;
    };
    // Layer 1 is the top and 32 the bottom. Both flags are set on each via, yet a getter answers
    // true only if the span reaches its side: 1 to 2 keeps the top and loses the bottom.
    const TCase Cases[] = {{1, 32, true, true}, {1, 2, true, false}, {2, 32, false, true}, {2, 3, false, false}};
    for (const TCase& C : Cases) {
        TVia V;
        V.StartLayer = C.Start;
        V.EndLayer = C.End;
        V.SetTestPointTop(true);
        V.SetTestPointBottom(true);
        EXPECT_EQ(V.GetTestPointTop(), C.Top) << int(C.Start) << "-" << int(C.End);
        EXPECT_EQ(V.GetTestPointBottom(), C.Bottom) << int(C.Start) << "-" << int(C.End);
    }
}

TEST_F(ViaBoard, CopyDescriptionAndDetails) {
    TTestOwner NetOwner(eNetObject);
    TVia* V = AddVia(eTopLayer, eMidLayer1);
    Board.GetLayer(eMidLayer1)->Name = "Inner 1";
    V->X = 5 * Mil;
    V->Y = -1 * Mil;
    V->Diameter = 40 * Mil;
    std::string D;
    V->GetDescription(D);
    EXPECT_EQ(D, "Via (5mil,-1mil) Top Layer to Inner 1");
    // D still holds the description, so the comparison also shows that the detail text replaces
    // the old content. The net part is blank because the via has no net.
    V->GetDetailText(D);
    EXPECT_EQ(D, "Net: Size: 40mil Hole: 28mil");

    // The expansion is one coordinate unit, marked as specified; the copy has to carry it along.
    V->RuleCache.SolderMaskExpansion = 1;
    V->RuleCache.SolderState = RuleValueSpecified;
    auto Copy = V->Replicate(false);
    auto& C = static_cast<TVia&>(*Copy);
    EXPECT_EQ(C.EndLayer, eMidLayer1);
    EXPECT_EQ(C.Diameter, 40 * Mil);
    EXPECT_EQ(C.GetSolderMaskExpansion(), 1);
    V->ResetCache();
    EXPECT_EQ(V->GetSolderMaskExpansion(), 1);  // a specified value survives the robot

    V->PushState();
    V->StartLayer = 7;
    V->PopState();
    EXPECT_EQ(V->StartLayer, eTopLayer);
}

TEST_F(ViaBoard, PlaneConnectionNeedsANet) {
    Board.SetPlaneNetName(eInternalPlane1, "GND");
    TVia* V = AddVia();
    EXPECT_EQ(V->GetPlaneConnectStyleOnLayer(eInternalPlane1), NoConnect);
    EXPECT_EQ(V->GetShapeOnLayer(eInternalPlane1), PadShape::Round);
    EXPECT_FALSE(V->TouchesPlaneSplitPrimitives());
    V->UpdateCachedValues();
    EXPECT_EQ(V->RuleCache.WidthState, RuleValueFromRules);
    EXPECT_EQ(V->RuleCache.PlanesState, RuleValueUnset);  // never asked: not in a net
}

}  // namespace
}  // namespace trazelle
