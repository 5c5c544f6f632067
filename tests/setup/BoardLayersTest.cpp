// The mechanical layer pairs dialogs and the Board Layers dialog.
#include "SetupDialogFixture.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "setup/dialogs/BoardLayersDialog.h"
#include "setup/dialogs/MechPairDialogs.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;
using platform::TTreeList;

using BoardLayersTest = SetupDialogTest;

// Drives the layer dialogs without a user: each answer is scripted before the call that opens the
// dialog, and naming the form, the values to enter and the button to press. Some tests build a
// form and call its methods directly, while others go through the Run functions to see what OK and
// Cancel do to the board. The outcome is read from the grids, the board and the messages in
// Errors(). Here the two combo boxes of the pair editor are set and its OK is pressed.
void ScriptPair(const char* L1, const char* L2) {
    TModalScript::Instance().Answer(
        {.Form = "EditMechLayerPair", .Values = {{"Combo_Layer1", L1}, {"Combo_Layer2", L2}}, .Button = "Button_OK"});
}

TEST_F(BoardLayersTest, MechanicalPairChecksAndEdits) {
    // Starts from no pairs, so the counts below come from this test alone.
    Board->MechanicalPairs->Clear();
    TMechLayerConfiguration Form(nullptr, *Board);
    Form.ListRows();
    TModalScript::Instance().Answer({.Form = "EditMechLayerPair", .Button = "Button_OK"});  // Mechanical1 twice
    Form.AddPair();
    ScriptPair("Mechanical1", "Mechanical2");
    Form.AddPair();
    // The same two layers in reverse order count as the same pair.
    ScriptPair("Mechanical2", "Mechanical1");
    Form.AddPair();
    // Only one layer overlaps here: Mechanical2 belongs to the accepted pair with Mechanical1.
    ScriptPair("Mechanical2", "Mechanical5");
    Form.AddPair();
    // Of the four attempts the second succeeds and adds no message, so the three messages belong
    // to the first, third and fourth.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Layers in pair must be different", "Layer pair is already defined",
                                                  "Mechanical2 is already used by another pair"}));
    ASSERT_EQ(Form.Pairs->Count(), 1);
    // The old pair is taken out before the checks, so its layers may be reused.
    ScriptPair("Mechanical2", "Mechanical3");
    Form.EditPair();
    ASSERT_EQ(Form.Pairs->Count(), 1);
    EXPECT_EQ(Form.dxTreeList->Items(0)->Values(0), "Mechanical2");
    EXPECT_EQ(Form.dxTreeList->Items(0)->Values(1), "Mechanical3");
    EXPECT_EQ(Board->MechanicalPairs->Count(), 0);  // only the list's OK writes the board
    TModalScript::Instance().Answer({.Form = "MechLayerConfiguration",
                                     .Action =
                                         [](platform::TCustomForm& F) {
                                             // The pair editor opens inside the running list
                                             // dialog, so its answer is scripted here, just before
                                             // AddPair needs it.
                                             ScriptPair("Mechanical4", "Mechanical6");
                                             static_cast<TMechLayerConfiguration&>(F).AddPair();
                                         },
                                     .Button = "OkButton"});
    EXPECT_TRUE(RunMechLayerPairsDialog(*Board));
    // Offsets count from Mechanical1, so + 3 is Mechanical4 and + 5 is Mechanical6.
    EXPECT_TRUE(Board->MechanicalPairs->PairExists(eMechanical1 + 3, eMechanical1 + 5));
}

// Collects the first column of every row in display order, so a whole grid can be compared at
// once.
std::vector<std::string> Captions(const TTreeList& Grid) {
    std::vector<std::string> Out;
    for (int I = 0; I < Grid.Count(); ++I) Out.push_back(Grid.Items(I)->Values(0));
    return Out;
}

TEST_F(BoardLayersTest, FiltersListTheStackAndDimTheRest) {
    TLayerConfigurationForm Form(nullptr, *Board, nullptr);
    Form.ListLayers();
    // The filter is on in a new form, which leaves just the two signal layers of the board's
    // stack.
    EXPECT_EQ(Captions(*Form.Grid_SignalLayers), (std::vector<std::string>{"Top Layer", "Bottom Layer"}));
    Form.CheckBox_OnlyShowActive_SignalLayers->SetChecked(false);
    // Clearing the box lists the rows again without another call to ListLayers. The assert also
    // protects the access to row 1 below.
    ASSERT_EQ(Form.Grid_SignalLayers->Count(), 32);
    EXPECT_EQ(Form.Grid_SignalLayers->Items(1)->Values(0), "Mid-Layer 1");
    // Showing a layer outside the stack is refused; All On turns it on all the same.
    platform::TTreeListNode* Mid = Form.RowOfLayer(2);
    // Column 2 is the show flag. A refused click must leave it as it was and add a message.
    Form.Grid_SignalLayers->UserClickCell(Mid, 2);
    EXPECT_EQ(Mid->Values(2), "False");
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Mid-Layer 1 is not in the current layer stack and cannot be made visible"}));
    Form.SwitchLayers(TLayerConfigurationForm::TOnOff::AllOn);
    // Mid was fetched before the switch, so this relies on SwitchLayers changing the rows in place
    // and not listing them anew.
    EXPECT_EQ(Mid->Values(2), "True");
    // Selections has no check box and is never switched.
    EXPECT_EQ(Form.RowOfLayer(78)->Values(2), "");
    EXPECT_EQ(Form.Grid_SystemLayers->Items(Form.Grid_SystemLayers->Count() - 1)->Values(0), "Workspace End Color");
}

TEST_F(BoardLayersTest, CancelLeavesColoursFlagsAndNamesAsTheyWere) {
    ASSERT_NE(GlobalSystemOptions, nullptr);
    // The reference is kept across both runs, so the dialog has to change this layer object and
    // not put another in its place.
    TLayerObject& M2 = *Board->GetLayer(eMechanical1 + 1);
    M2.MechanicalEnabled = true;
    M2.Name = "Assembly";
    const Cardinal Top = GetSystemLayerColor(eTopLayer), Overlay = GetSystemLayerColor(33);
    // A colour unlike the one the colour set gives this layer, so a change that survived Cancel
    // would show.
    SetSystemLayerColor(33, 0x123456);
    // Cancel has to run first: it expects the starting values, which the OK run overwrites.
    for (const char* Button : {"CancelButton", "OkButton"}) {
        TModalScript::Instance().Answer(
            {.Form = "LayerConfigurationForm",
             .Action =
                 [](platform::TCustomForm& F) {
                     auto& Form = static_cast<TLayerConfigurationForm&>(F);
                     Form.ApplyColorSet(true);
                     Form.CheckBox_OnlyShowActive_MechanicalLayers->SetChecked(false);  // re-lists
                     TTreeList& Mech = *Form.Grid_MechanicalLayers;
                     // Looked up after the filter changed, since listing again may replace the row
                     // objects.
                     platform::TTreeListNode* Row = Form.RowOfLayer(eMechanical1 + 1);
                     // A failed assert leaves only this lambda; the dialog still goes on to the
                     // scripted button.
                     ASSERT_TRUE(Mech.ShowEditor(Row, 0));
                     Mech.SetEditText("Outline");
                     Mech.PostEditor();  // re-lists
                     // Finds the row afresh for the same reason, as posting the edit has just
                     // listed the rows again. Column 3 is the enable flag.
                     Mech.UserClickCell(Form.RowOfLayer(eMechanical1 + 2), 3);  // enable Mechanical3
                 },
             .Button = Button});
        const bool Ok = std::string(Button) == "OkButton";
        EXPECT_EQ(RunBoardLayersDialog(*Board, nullptr), Ok);
        EXPECT_EQ(M2.Name, Ok ? "Outline" : "Assembly");
        EXPECT_EQ(Board->GetLayer(eMechanical1 + 2)->MechanicalEnabled, Ok);
        // After OK the colour set's yellow must be there; after Cancel, the value set before the
        // loop.
        EXPECT_EQ(GetSystemLayerColor(33), Ok ? platform::RGB(255, 255, 0) : 0x123456u);
        EXPECT_EQ(GetSystemLayerColor(eTopLayer), Ok ? platform::RGB(255, 0, 0) : Top);
    }
    // The disabled rows listed under their default captions kept their own names.
    EXPECT_EQ(Board->GetLayer(eMechanical1 + 5)->Name, DefaultLayerName(eMechanical1 + 5));
    (void)Overlay;
}

TEST_F(BoardLayersTest, MechanicalPermissions) {
    TLayerObject& M1 = *Board->GetLayer(eMechanical1);
    M1.MechanicalEnabled = true;
    // Each of three layers gets its own reason for refusal: Mechanical1 holds primitives,
    // Mechanical2 is linked to the sheet and Mechanical3 is left disabled.
    M1.UsedByPrimitives = true;
    Board->GetLayer(eMechanical1 + 1)->SheetLinked = true;
    Board->GetLayer(eMechanical1 + 1)->MechanicalEnabled = true;
    TLayerConfigurationForm Form(nullptr, *Board, nullptr);
    // Without this the disabled Mechanical3 would have no row to ask about.
    Form.CheckBox_OnlyShowActive_MechanicalLayers->SetChecked(false);
    Form.ListLayers();
    // MayEdit also reports why it refuses, so each of the three refusals adds one message, in call
    // order.
    EXPECT_FALSE(Form.MayEdit(Form.RowOfLayer(eMechanical1), 3));
    EXPECT_FALSE(Form.MayEdit(Form.RowOfLayer(eMechanical1 + 1), 2));
    EXPECT_FALSE(Form.MayEdit(Form.RowOfLayer(eMechanical1 + 2), 2));
    // Primitives block only the disabling of a layer; its show flag in column 2 stays editable and
    // no message is added.
    EXPECT_TRUE(Form.MayEdit(Form.RowOfLayer(eMechanical1), 2));
    EXPECT_EQ(Errors(), (std::vector<std::string>{M1.Name + " contains primitives and cannot be disabled",
                                                  Board->GetLayer(eMechanical1 + 1)->Name + " is linked to sheet",
                                                  Board->GetLayer(eMechanical1 + 2)->Name +
                                                      " is currently disabled and cannot be made visible"}));
}

}  // namespace
}  // namespace setup_test
