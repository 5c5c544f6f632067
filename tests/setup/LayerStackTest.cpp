// The layer stack editor, its picture and the Layer Stack Manager with the drill-pair manager.
#include "SetupDialogFixture.h"
#include "model/groups/Netobj.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "setup/dialogs/DrillPairDialogs.h"
#include "setup/dialogs/LayerDialogs.h"
#include "setup/dialogs/LayerStackDialog.h"
#include "setup/dialogs/LayerStackEditor.h"

#include <gtest/gtest.h>

// Fontconfig keeps a parse buffer of its configuration for the life of the process (for every
// test of this program that draws text).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using StackEditorTest = SetupDialogTest;

// The two copper layers and the dielectric between them are items of their own, numbered from the
// top, so a plain board gives three items. Each item paints as one bitmap and one label, which is
// why three blits and three texts are expected, the texts in the order of the items.
TEST_F(StackEditorTest, TwoLayerPictureHasThreeItemsAndItsHeight) {
    TLayerStackEditor Editor(*Board);
    Editor.RebuildItems();
    ASSERT_EQ(Editor.ItemCount(), 3);
    EXPECT_EQ(Editor.Item(0)->GetImage(), "Image_LayerStack_Top");
    EXPECT_EQ(Editor.Item(1)->GetImage(), "Image_LayerStack_Core");
    EXPECT_EQ(Editor.Item(2)->GetImage(), "Image_LayerStack_Bottom");
    EXPECT_EQ(Editor.Item(1)->GetCaption(), "Core (12.6mil)");
    // The recording context keeps the drawing calls in a list, so the painting can be checked call
    // by call without a window.
    auto Dc = platform::TDeviceContext::CreateRecording();
    Editor.Paint(Dc->Handle(), 0, 0);
    EXPECT_EQ(Editor.GetTotalHeight(), 152);
    int Blits = 0;
    std::vector<std::string> Texts;
    for (const platform::TGdiCall& C : Dc->Calls()) {
        if (C.Name == "BitBlt") ++Blits;
        if (C.Name == "TextOut") Texts.push_back(C.Text);
    }
    EXPECT_EQ(Blits, 3);
    EXPECT_EQ(Texts, (std::vector<std::string>{"Top Layer", "Core (12.6mil)", "Bottom Layer"}));
    // The labels are where the user clicks: the dielectric's label selects it, and the layer
    // it belongs to is the one above.
    const platform::RECT Label = Editor.Item(1)->LabelRect;
    // One pixel inside the corner of the rectangle, so the point lies in the label itself and not
    // on its edge.
    EXPECT_TRUE(Editor.SelectAt(Label.Left + 1, Label.Top + 1));
    // SelectAt reports whether the selection changed, not whether something was hit, so the same
    // point gives false the second time.
    EXPECT_FALSE(Editor.SelectAt(Label.Left + 1, Label.Top + 1));  // already selected
    EXPECT_EQ(Editor.GetSelectedLayerItem(), Editor.Item(0));
}

// In the four-layer example the even items are copper and the odd ones dielectrics. The picture
// name of a copper item depends on its own layer and also on the dielectric beside it, the mask
// flags, the stack style and the copper thickness.
TEST_F(StackEditorTest, ImagesFollowStyleFlagsAndNeighbours) {
    TLayerStackEditor Editor(*Board);
    Editor.LoadFourLayer();
    // Top, core, plane 39, prepreg, plane 40, core, bottom.
    ASSERT_EQ(Editor.ItemCount(), 7);
    EXPECT_EQ(Editor.Item(2)->GetImage(), "Image_LayerStack_Plane_Below_Core_Left_Connect");
    EXPECT_EQ(Editor.Item(3)->GetImage(), "Image_LayerStack_Prepreg");
    EXPECT_EQ(Editor.Item(4)->GetImage(), "Image_LayerStack_Plane_Above_Core_Right_Connect");
    EXPECT_EQ(Editor.Item(4)->GetCaption(), "Power Plane (VCC)");
    EXPECT_EQ(Editor.Item(0)->GetName(), "Component Side");
    // No RebuildItems follows here, so GetImage has to follow the flags as they are when it is
    // called, not as they were when the items were built.
    Editor.ShowTopDielectric = Editor.ShowBottomDielectric = true;
    EXPECT_EQ(Editor.Item(0)->GetImage(), "Image_LayerStack_Top_SolderMask");
    EXPECT_EQ(Editor.Item(6)->GetImage(), "Image_LayerStack_Bottom_SolderMask");
    // With the flag on, the top item is named after its solder mask; it must be off for the
    // dielectric below to show in the name again.
    Editor.ShowTopDielectric = false;
    // The style decides the types of the dielectrics, and the items are rebuilt after it changes.
    // Layer pairs gave core, prepreg, core for items 1, 3 and 5; build-up gives prepreg, prepreg,
    // core, so only item 1 changes and the top picture goes with it.
    Editor.GetStack()->LayerStackStyle = BuildUp;
    Editor.RebuildItems();
    EXPECT_EQ(Editor.Item(0)->GetImage(), "Image_LayerStack_Top_Prepreg");
    for (int I : {1, 3}) EXPECT_EQ(Editor.Item(I)->GetDielectricType(), Prepreg) << I;
    EXPECT_EQ(Editor.Item(5)->GetDielectricType(), Core);
    Editor.LoadSingleLayer();
    EXPECT_EQ(Editor.Item(0)->GetImage(), "Image_LayerStack_Top_NonPlated");
    // Zero copper counts as a case of its own: the same single layer changes from the non-plated
    // picture to the single-layer one.
    Editor.GetStack()->GetLayerObject(eTopLayer)->CopperThickness = 0;
    EXPECT_EQ(Editor.Item(0)->GetImage(), "Image_LayerStack_Top_Single_Layer");
}

// Layer numbers follow the order of adding, not the position. The first call puts layer 2 above
// the bottom, giving 1, 2, 32; the second puts layer 3 below the top, giving 1, 3, 2, 32.
TEST_F(StackEditorTest, AddRemoveAndMoveKeepDielectricsInPlace) {
    TLayerStackEditor Editor(*Board);
    TLayerStack& S = *Editor.GetStack();
    Editor.AddSignalLayer(S.GetLayerObject(eBottomLayer));  // above the bottom layer
    Editor.AddSignalLayer(S.GetLayerObject(eTopLayer));  // below the top layer
    EXPECT_EQ(Chain(S), (std::vector<int>{1, 3, 2, 32}));
    EXPECT_EQ(S.GetLayerObject(2)->Name, "MidLayer1");
    // The two heights differ so that a dielectric travelling with its copper layer would be
    // noticed after the move below.
    S.GetLayerObject(1)->Dielectric.DielectricHeight = 100000;
    S.GetLayerObject(3)->Dielectric.DielectricHeight = 200000;
    S.GetLayerObject(3)->CopperThickness = 7000;
    // Layer 3 lies directly below the top layer, which must stay first, so there is no place to
    // move up to and the chain stays as it is.
    EXPECT_FALSE(Editor.MoveLayerUp(S.GetLayerObject(3)));  // the first mid layer
    // Layers 3 and 2 change places, but the heights stay with the positions: the gap below the top
    // keeps 100000, and the second gap keeps 200000, which now belongs to layer 2 instead of layer
    // 3.
    EXPECT_TRUE(Editor.MoveLayerDown(S.GetLayerObject(3)));
    EXPECT_EQ(Chain(S), (std::vector<int>{1, 2, 3, 32}));
    EXPECT_EQ(S.GetLayerObject(1)->Dielectric.DielectricHeight, 100000);
    EXPECT_EQ(S.GetLayerObject(2)->Dielectric.DielectricHeight, 200000);
    EXPECT_TRUE(Editor.RemoveLayer(S.GetLayerObject(3)));
    // The outer layers cannot be removed; the refusal is a false result.
    EXPECT_FALSE(Editor.RemoveLayer(S.GetLayerObject(eTopLayer)));
    // The chain is 1, 2, 32 at this point, so 3 is the free number and is handed out again. The
    // layer object keeps its copper thickness, while its dielectric starts afresh at 126000, which
    // is 12.6 mil at 10000 units to the mil.
    Editor.AddSignalLayer(S.GetLayerObject(eTopLayer));
    EXPECT_EQ(S.GetLayerObject(3)->Name, "MidLayer2");
    EXPECT_EQ(S.GetLayerObject(3)->CopperThickness, 7000);  // kept through the removal
    EXPECT_EQ(S.GetLayerObject(3)->Dielectric.DielectricHeight, 126000);
    // None of it reached the board.
    EXPECT_EQ(Chain(*Board->LayerStack), (std::vector<int>{1, 32}));
}

// Scripted answers have to be queued before the dialog runs, because the modal run takes its
// values and its closing button from them.
TEST_F(StackEditorTest, LayerDialogReadsUnitsAndKeepsUnreadableTexts) {
    Board->SetImperialUnits(true);
    TInternalPlane& Plane = *Board->LayerStack->GetPlane(39);
    // A name that no net of the board carries, so the combo box has no entry to show for it.
    Plane.NetName = "GONE";
    TModalScript::Instance().Answer({.Form = "LayerForm",
                                     .Values = {{"ThicknessEdit", "0.0254mm"}, {"PullBackEdit", "wide"}},
                                     .Button = "OkButton"});
    ASSERT_TRUE(RunLayerPropertiesDialog(Plane));
    const platform::TModalFormRecord& Shown = TModalScript::Instance().Shown().back();
    EXPECT_EQ(Shown.Value("NetNameComboBox"), "");  // the plane's net is no board net
    // The unit written in the text wins over the board's imperial setting: 0.0254 mm is 1 mil,
    // which is 10000 units.
    EXPECT_EQ(Plane.CopperThickness, 10000);
    // The text "wide" is no length, so OK leaves the pull-back at its 200000 units, or 20 mil, and
    // still closes the dialog.
    EXPECT_EQ(Plane.PullBack, 200000);
    // The empty choice means no net, never a net named "".
    EXPECT_EQ(Plane.NetName, NoNetName);
    TDielectric D;
    TModalScript::Instance().Answer({.Form = "DielectricForm",
                                     .Values = {{"Edit_Material", "Rogers"}, {"Edit_DielectricConstant", "3.5"}},
                                     .Button = "Button_Cancel"});
    // Cancel gives false and writes nothing to the record, so the material stays the default even
    // though the edit box held another text.
    EXPECT_FALSE(RunDielectricDialog(Board.get(), D));
    EXPECT_EQ(D.Material, "FR-4");
}

// Opens the drill-pair manager from a running Layer Stack Manager and rebuilds the pairs from
// the working stack.
void ScriptDrillPairsFromStack() {
    // Both answers are only queued here and used up later, so this must be called before
    // ConfigureDrillPairs opens the form. The Yes is for the question that CreateFromLayerStack
    // asks while the action runs.
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm", "layer stack pairs");
    TModalScript::Instance().Answer(
        {.Form = "DrillPairConfigurationForm",
         .Action =
             [](platform::TCustomForm& F) { static_cast<TDrillPairConfigurationForm&>(F).CreateFromLayerStack(); },
         .Button = "OkButton"});
}

// The example chain is 1, 39, 40, 32. Both styles give the through pair 1-32. Layer pairs add the
// two pairs around a core, 1-39 and 40-32; build-up adds every neighbouring pair, so 39-40 joins
// them. A pair is stored with the lower number first, hence (32, 40) although plane 40 lies above
// the bottom layer.
TEST_F(StackEditorTest, ExampleStackGivesItsDrillPairsByStyle) {
    // The second round starts with the pairs the first one left on the board. Its list still
    // matches exactly because the pairs are rebuilt from the stack, not added to.
    for (auto [Style, Expected] :
         {std::pair{LayerPairs, std::vector<std::pair<int, int>>{{1, 32}, {1, 39}, {32, 40}}},
          std::pair{BuildUp, std::vector<std::pair<int, int>>{{1, 32}, {1, 39}, {39, 40}, {32, 40}}}}) {
        TModalScript::Instance().Answer({.Form = "LayerStackConfigurationForm",
                                         .Action =
                                             [Style](platform::TCustomForm& F) {
                                                 auto& Form = static_cast<TLayerStackConfigurationForm&>(F);
                                                 Form.LoadExample(&TLayerStackEditor::LoadFourLayer);
                                                 Form.ComboBox_LayerStackStyle->UserSelect(Style);
                                                 // Queued from inside the outer form's action, so the
                                                 // answers for the inner manager are ready just
                                                 // before it opens.
                                                 ScriptDrillPairsFromStack();
                                                 Form.ConfigureDrillPairs();
                                             },
                                         .Button = "CancelButton"});
        EXPECT_FALSE(RunLayerStackDialog(*Board));
        // The manager's OK stands although the stack was cancelled.
        EXPECT_EQ(PairsOf(*Board->DrillPairs), Expected) << int(Style);
        EXPECT_EQ(Chain(*Board->LayerStack), (std::vector<int>{1, 32}));
    }
}

// The Cancel round comes first, so the OK round still starts from an unchanged two-layer stack and
// its plane gets number 39 as well.
TEST_F(StackEditorTest, ScriptedRunAddsAPlaneWithItsNetOnOkOnly) {
    auto* Gnd = new TNet;
    Gnd->Name.Set("GND");
    // The net has to be on the board before the layer dialog opens, since that dialog offers the
    // board's nets by name.
    Board->AddPrimitive(Gnd);
    for (const char* Button : {"CancelButton", "OkButton"}) {
        // Answers are matched by form name: this one is queued first, although its form opens
        // second, from EditSelected inside the stack manager.
        TModalScript::Instance().Answer({.Form = "LayerForm",
                                         .Values = {{"NameEdit", "Ground"}, {"NetNameComboBox", "GND"}},
                                         .Button = "OkButton"});
        TModalScript::Instance().Answer({.Form = "LayerStackConfigurationForm",
                                         .Action =
                                             [](platform::TCustomForm& F) {
                                                 auto& Form = static_cast<TLayerStackConfigurationForm&>(F);
                                                 // Adding needs a selected layer to place the new one
                                                 // below. Without one the call only reports an error,
                                                 // once in each round, which makes the two equal
                                                 // messages checked at the end.
                                                 Form.AddLayer(true);  // nothing selected
                                                 // A failed ASSERT_TRUE returns from this lambda
                                                 // only; the checks after the dialog still run.
                                                 ASSERT_TRUE(Form.Editor->SelectLayer(eTopLayer));
                                                 Form.AddLayer(true);
                                                 Form.EditSelected();  // the new plane is selected
                                                 Form.CheckBox_TopSolderMask->SetChecked(true);
                                                 ScriptDrillPairsFromStack();
                                                 Form.ConfigureDrillPairs();
                                             },
                                         .Button = Button});
        const bool Ok = std::string(Button) == "OkButton";
        EXPECT_EQ(RunLayerStackDialog(*Board), Ok);
        EXPECT_EQ(Chain(*Board->LayerStack), (Ok ? std::vector<int>{1, 39, 32} : std::vector<int>{1, 32}));
        // The plane object can be read even when 39 is not in the chain, so the Cancel round can
        // check that its net and name are still the defaults.
        EXPECT_EQ(Board->LayerStack->GetPlane(39)->NetName, Ok ? "GND" : std::string(NoNetName));
        EXPECT_EQ(Board->LayerStack->GetPlane(39)->Name, Ok ? "Ground" : DefaultLayerName(39));
        EXPECT_EQ(Board->LayerStack->ShowTopDielectric, Ok);
        // The same list is expected in both rounds, because OK in the drill-pair manager reaches
        // the board at once, whatever button closes the stack manager.
        const std::vector<std::pair<int, int>> Pairs{{1, 32}, {1, 39}};
        EXPECT_EQ(PairsOf(*Board->DrillPairs), Pairs);
    }
    EXPECT_EQ(Errors(), (std::vector<std::string>(2, "No signal or plane layer has been selected")));
}

// The form is used directly, without a modal run. Its first row is the through pair from top to
// bottom, which can be neither edited nor deleted; both attempts end in a message and leave the
// pair alone.
TEST_F(StackEditorTest, DrillPairEditsAndRefusals) {
    TDrillPairConfigurationForm Form(nullptr, *Board, *Board->LayerStack);
    Form.ListRows();
    Form.EditPair();
    Form.DeletePair();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"The Top Layer - Bottom Layer Drill pair cannot be edited",
                                                  "The Top Layer - Bottom Layer Drill Pair cannot be deleted."}));
    // The form was built on this same stack, so a plane inserted now can be chosen by name in the
    // pair dialogs that follow.
    Board->LayerStack->InsertLayer(39);
    // Bottom to top is stored as (1, 32) and dropped as a duplicate; bottom to plane is (32, 39).
    for (auto [Start, Stop] : {std::pair{"Bottom Layer", "Top Layer"}, std::pair{"Bottom Layer", "Internal Plane 1"}})
        TModalScript::Instance().Answer({.Form = "DrillPairForm",
                                         .Values = {{"LowLayerComboBox", Start}, {"HighLayerComboBox", Stop}},
                                         .Button = "Button_OK"});
    // Each call opens the pair dialog once and uses up one of the two queued answers. The first
    // adds nothing and the second adds one pair, so the list grows from one to two.
    Form.AddPair();
    Form.AddPair();
    EXPECT_EQ(PairsOf(*Form.Pairs), (std::vector<std::pair<int, int>>{{1, 32}, {32, 39}}));
    EXPECT_EQ(Form.dxTreeList->Items(1)->Values(1), "Internal Plane 1");
    // No vias or pads: the list ends empty.
    // OK keeps the flags of the pairs the user did not rebuild.
    Board->DrillPairs->Get(0)->DrillGuide = true;
    Board->DrillPairs->Get(0)->DrillDrawing = true;
    TDrillPairConfigurationForm Again(nullptr, *Board, *Board->LayerStack);
    // The pair is fetched again after this call instead of being held in a pointer, so the checks
    // also hold if storing replaces the pair objects.
    Again.Store();
    EXPECT_TRUE(Board->DrillPairs->Get(0)->DrillGuide);
    EXPECT_TRUE(Board->DrillPairs->Get(0)->DrillDrawing);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
    // The list is rebuilt from nothing, so the two pairs made above are dropped, the through pair
    // included.
    Form.CreateFromUsedVias();
    EXPECT_EQ(Form.Pairs->Count(), 0);
}

// The picture is made from the working stack, so Load comes before the copy. For the two-layer
// board the height is the same 152 that painting the editor gives.
TEST_F(StackEditorTest, CopyPutsThePictureOnTheClipboard) {
    TLayerStackConfigurationForm Form(nullptr, *Board);
    Form.Load();
    Form.CopyToClipboard();
    const platform::HBITMAP B = platform::Clipboard().AsBitmap();
    ASSERT_NE(B, platform::HBITMAP{});
    // Cleared first, so that a failing GetObject leaves a height of 0 and the check below catches
    // it.
    platform::BITMAP Info{};
    platform::GetObject(B, sizeof Info, &Info);
    EXPECT_EQ(Info.bmHeight, 152);
    EXPECT_EQ(Info.bmWidth, Form.MainDrawingSurface->Width());
    // The handle from AsBitmap is the test's to release.
    platform::DeleteObject(B);
}

}  // namespace
}  // namespace setup_test
