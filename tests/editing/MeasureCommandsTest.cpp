// The measures beyond two points: the total length of the selected tracks and arcs in the
// board's unit, and the plan distance of two objects on different layers.
#include "editing/MeasureCommands.h"

#include "ScriptedSteps.h"
#include "model/primitives/Trackobj.h"

using namespace trazelle;
using editing_test::StepFixture;

namespace {

class MeasureTest : public StepFixture {
protected:
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer, bool Selected) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil, T->Layer = Layer;
        Board->AddPrimitive(T);
        T->SetSelected(Selected);
        return T;
    }
};

TEST_F(MeasureTest, SelectedLengthInTheBoardsUnit) {
    EXPECT_EQ(SelectedLengthText(*Board), "");  // nothing selected
    AddTrack(0, 0, 100 * Mil, 0, eTopLayer, true);
    AddTrack(0, 0, 0, 100 * Mil, eBottomLayer, true);
    AddTrack(0, 0, 0, 300 * Mil, eBottomLayer, false);
    Board->SetImperialUnits(false);
    EXPECT_EQ(SelectedLengthText(*Board), "5.080 mm");
    Board->SetImperialUnits(true);
    EXPECT_EQ(SelectedLengthText(*Board), "0.200 Inch");
}

TEST_F(MeasureTest, SelectedArcsCountTheirSweep) {
    auto* A = new TArc;
    A->XCenter = 0, A->YCenter = 0, A->Radius = 100 * Mil, A->StartAngle = 0, A->EndAngle = 90;
    A->Layer = eTopLayer;
    Board->AddPrimitive(A);
    A->SetSelected(true);
    Board->SetImperialUnits(true);
    EXPECT_EQ(SelectedLengthText(*Board), "0.157 Inch");
    // An end angle below the start sweeps across 0 degrees: 270 to 0 is a quarter too.
    A->StartAngle = 270, A->EndAngle = 0;
    EXPECT_EQ(SelectedLengthText(*Board), "0.157 Inch");
}

TEST_F(MeasureTest, ObjectsOnDifferentLayersMeasureInPlan) {
    // Parallel 10 mil wide tracks 50 mil apart between centres: 40 mil between edges.
    TTrack* Top = AddTrack(0, 0, 100 * Mil, 0, eTopLayer, false);
    TTrack* Bottom = AddTrack(0, 50 * Mil, 100 * Mil, 50 * Mil, eBottomLayer, false);
    EXPECT_EQ(PrimitiveDistanceForMeasure(*Top, *Bottom), 40 * Mil);
    // The board's objects keep their layers.
    EXPECT_EQ(Top->Layer, eTopLayer);
    EXPECT_EQ(Bottom->Layer, eBottomLayer);
}

}  // namespace
