// The pad dialog and the pad layer editor on the demo board.
#include "server/paddialogs/PadDialogs.h"

#include "ModuleDialogFixture.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using PadDialogsTest = ModuleDialogTest;

// The walk has no early exit, so the test on Found is what keeps the first match instead of the
// last. The result is null when no pad lies on the layer, so callers assert on it before use. The
// cast relies on ForEachPad handing over nothing but pads.
TPad* FirstPad(TBoard& Board, TLayer Layer) {
    TPad* Found = nullptr;
    Board.ForEachPad([&](TPrimitive* P) {
        if (!Found && P->Layer == Layer) Found = static_cast<TPad*>(P);
    });
    return Found;
}

// A pad on a single layer has no middle or bottom shape, so only the simple mode stays open, and
// the flags of the other side are disabled. LoadFromPad sets these states, so it has to run before
// they are read.
TEST_F(PadDialogsTest, TopLayerPadOffersOnlyTheSimpleStackAndTopFlags) {
    TPad* Pad = FirstPad(*Board, eTopLayer);
    ASSERT_NE(Pad, nullptr);
    TChangePad Form(nullptr, *Board, *Pad);
    Form.LoadFromPad();
    EXPECT_FALSE(Form.BottomTestpointCheckBox->Enabled());
    EXPECT_FALSE(Form.BottomTestpointCheckBox->Checked());
    EXPECT_FALSE(Form.TentingBottom->Enabled());
    EXPECT_TRUE(Form.TopTestpointCheckBox->Enabled());
    EXPECT_FALSE(Form.TopMidBottomPadMode->Enabled());
    EXPECT_FALSE(Form.ComplexPadMode->Enabled());
    EXPECT_TRUE(Form.SimplePadMode->Checked());
    // A top test point locks the pad; clearing it leaves the lock, but free to change.
    Form.TopTestpointCheckBox->SetChecked(true);
    EXPECT_TRUE(Form.Locked->Checked());
    EXPECT_FALSE(Form.Locked->Enabled());
    Form.TopTestpointCheckBox->SetChecked(false);
    EXPECT_TRUE(Form.Locked->Checked());
    EXPECT_TRUE(Form.Locked->Enabled());
}

// The dialog edits the pad itself while it is open, so Cancel has to put the old values back. The
// scripted values are entered before the action runs, which lets the action look at the pad in its
// changed state.
TEST_F(PadDialogsTest, CancelledLiveEditsAreUndoneAndNamesAreCut) {
    TPad* Pad = FirstPad(*Board, eMultiLayer);
    ASSERT_NE(Pad, nullptr);
    const std::string Name = Pad->GetName();
    const Coord Hole = Pad->HoleSize;
    TModalScript::Instance().Answer({.Form = "ChangePad",
                                     .Values = {{"Layer", "BottomLayer"}, {"Designator", "ABCDEFGHIJKLMNOPQRSTUVWXY"}},
                                     .Action =
                                         [&](platform::TCustomForm& F) {
                                             auto& Form = static_cast<TChangePad&>(F);
                                             // The layer change wrote into the pad at once.
                                             EXPECT_EQ(Pad->Layer, eBottomLayer);
                                             // Moving a multi-layer pad to one layer also forces
                                             // its stack mode to simple.
                                             EXPECT_EQ(Pad->PadMode, PadStackSimple);
                                             EXPECT_TRUE(Form.SimplePadMode->Checked());
                                         },
                                     .Button = "Button_Cancel"});
    // The result tells how the dialog ended: 7 after Cancel, 1 after OK.
    EXPECT_EQ(Pad->EditPrimitiveWithDialog(nullptr), 7);
    EXPECT_EQ(Pad->Layer, eMultiLayer);
    EXPECT_EQ(Pad->GetName(), Name);
    TModalScript::Instance().Answer({.Form = "ChangePad",
                                     .Values = {{"Designator", "ABCDEFGHIJKLMNOPQRSTUVWXY"}, {"HoleSize", "35mil"}},
                                     .Button = "Button_OK"});
    EXPECT_EQ(Pad->EditPrimitiveWithDialog(nullptr), 1);
    // The 25 letters typed are cut to the first 20, so the name ends at T.
    EXPECT_EQ(Pad->GetName(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Pad->HoleSize, 350000);
    // The old hole size must differ from the new one, or the check above would pass without any
    // edit.
    EXPECT_NE(Hole, 350000);
}

TEST_F(PadDialogsTest, LayerEditorRowsFollowTheFilterAndDrawTheBars) {
    // With these two the stack is 1, 2, 3, 32, which gives the four rows expected under the
    // filter; row 1 is layer 2.
    Board->LayerStack->InsertLayer(2);
    Board->LayerStack->InsertLayer(3);
    TPad* Pad = FirstPad(*Board, eMultiLayer);
    ASSERT_NE(Pad, nullptr);
    Pad->HoleSize = 300000;
    Pad->SetPadStackMode(PadStackFull);
    // The full stack mode is set first, since it allows layer 2 a size of its own.
    Pad->SetStackXSize(2, 600000);
    TPadLayerEditorForm Form(nullptr, *Pad);
    Form.FillGrid();
    ASSERT_EQ(Form.MainGrid->Count(), 4);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Form.MainGrid->Items(I)->Values(6), std::to_string(I));
    // An edit survives switching the filter off; "square" is written as round.
    Form.MainGrid->Items(1)->SetValues(0, "square");
    // Switching the filter refills the grid with all 32 layers, so the edit lasts only if it has
    // reached the pad by then.
    Form.CheckBox_OnlyShowActive->SetChecked(false);
    ASSERT_EQ(Form.MainGrid->Count(), 32);
    EXPECT_EQ(Pad->GetStackShape(2), PadShape::Round);
    // A width of 600000 around a hole of 300000 leaves 150000 units, or 15 mil, of copper on each
    // side, drawn as 9 pixels.
    EXPECT_EQ(PadLayerBarLength(600000, 300000), 9);
    // The form is never shown, so the grid gets its size here, before it is painted and asked for
    // a cell.
    Form.MainGrid->SetBounds(0, 0, 800, 200);
    auto Dc = platform::TDeviceContext::CreateRecording();
    Form.MainGrid->Paint(Dc->Handle());
    // The row of layer 2 draws two bars of 9 pixels beside its X picture.
    const platform::TRect Cell = Form.MainGrid->CellRect(Form.MainGrid->Items(1), 2);
    const int Centre = (Cell.Left + Cell.Right) / 2;
    int Bars = 0;
    // The argument count is tested before any argument is read. The left bar must end 17 pixels
    // before the centre of the cell and the right one start 17 pixels after it, both 7 pixels
    // below the cell's top.
    for (const platform::TGdiCall& C : Dc->Calls())
        if (C.Name == "FillRect" && C.Args.size() >= 4 && C.Args[1] == Cell.Top + 7 && C.Args[2] - C.Args[0] == 9 &&
            (C.Args[2] == Centre - 17 || C.Args[0] == Centre + 17))
            ++Bars;
    EXPECT_EQ(Bars, 2);
}

}  // namespace
}  // namespace setup_test
