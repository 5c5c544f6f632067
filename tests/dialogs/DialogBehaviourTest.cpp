// The small dialogs' own behaviour, without an editor module (the library's proxies then read
// nothing and write nothing): the remembered annotate order, the report rule of the board
// information, the paste special rules, the drawing order's moves, the remembered jump
// location texts; and the real library loaded into a program without the module.
#include "dialogs/AnnotateSetup.h"
#include "dialogs/BoardInfo.h"
#include "dialogs/DrawingOrder.h"
#include "dialogs/EditorBinding.h"
#include "dialogs/FreeString.h"
#include "dialogs/JumpLocation.h"
#include "dialogs/PasteSpecial.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace dorvatz;
using platform::TModalScript;

namespace {

// The editor binding, the environment variable, the modal script and the message service belong to
// the whole process, so each of them is put into a known state around every test. Tests in this
// fixture run the dialogs directly, with no editor functions bound.
class DialogBehaviour : public ::testing::Test {
protected:
    void SetUp() override {
        UnbindEditorApi();
        Settings = platform::ToPosixPath(platform::CreateTempFolder("dorvatz-settings"));
        // The last argument 1 replaces a value already in the environment, so the temporary folder
        // is used whatever the caller of the test program had set.
        setenv("TRAZELLE_SETTINGS_DIR", Settings.c_str(), 1);
        TModalScript::Instance().Reset();
        platform::ResetMessageService();
    }
    void TearDown() override {
        TModalScript::Instance().Reset();
        platform::ResetMessageService();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        // With an error code passed in, remove_all reports a failure there instead of throwing, so
        // a folder that can't be deleted does not fail the test.
        std::error_code Ec;
        std::filesystem::remove_all(Settings, Ec);
    }
    // Valid only after a dialog has been shown in the current test, since calling back() on an
    // empty container is undefined.
    const platform::TModalFormRecord& LastShown() { return TModalScript::Instance().Shown().back(); }
    std::string Settings;
};

// Builds a string with its length in front and no terminator; the unused characters stay zero.
// Text must fit into Chars and be at most 255 characters long, because the cast keeps only the low
// eight bits of the length.
PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    S.Length = static_cast<std::uint8_t>(Text.size());
    std::memcpy(S.Chars, Text.data(), Text.size());
    return S;
}

}  // namespace

TEST_F(DialogBehaviour, AnnotateOrderIsKeptBetweenOpenings) {
    // Neither output is expected to be 9 anywhere in this test, so a value the dialog failed to
    // write would show up.
    std::uint8_t Ok = 9, Order = 9;
    // Answers are queued before the entry is called, because the call returns only when the dialog
    // has closed.
    TModalScript::Instance().Answer({.Form = "SetupAnnotate", .Button = "OK"});
    DORVATZ_RunSetupAnnotateDialog(&Ok, &Order);
    EXPECT_EQ(Ok, 1);
    EXPECT_EQ(Order, 0);
    // The value of the radio group is the caption of the chosen item, with its accelerator mark,
    // so the script has to give the text in the same form.
    EXPECT_EQ(LastShown().Value("Method"), "&1 By Ascending X Then Ascending Y");
    // A choice made before Cancel stays the order the next opening shows.
    TModalScript::Instance().Answer(
        {.Form = "SetupAnnotate", .Values = {{"Method", "&5 Name from Position"}}, .Button = "Cancel"});
    DORVATZ_RunSetupAnnotateDialog(&Ok, &Order);
    EXPECT_EQ(Ok, 0);
    // The captions count from 1 and the orders from 0, so the choice "&5" comes back as 4. The
    // order is written on Cancel as well; only Ok tells the two endings apart.
    EXPECT_EQ(Order, 4);
    TModalScript::Instance().Answer({.Form = "SetupAnnotate", .Button = "OK"});
    DORVATZ_RunSetupAnnotateDialog(&Ok, &Order);
    EXPECT_EQ(LastShown().Value("Method"), "&5 Name from Position");
    EXPECT_EQ(Order, 4);
    // The order outlives the dialog and this test. Putting 0 back restores the starting value that
    // the first expectations above depend on.
    SetAnnotateOrder(0);
}

TEST_F(DialogBehaviour, BoardInformationReportFollowsThePage) {
    std::array<PcbApiShortString, 15> T;
    for (auto& S : T) S = Short("3");
    // This is the only string that differs. With it at "0", the Report control is expected to be
    // disabled on page 1 and enabled on page 0.
    T[8] = Short("0");  // no components
    std::vector<bool> Enabled;
    TModalScript::Instance().Answer({.Form = "PCBInformation",
                                     .Action =
                                         [&](platform::TCustomForm& F) {
                                             auto* Pages = static_cast<platform::TPageControl*>(
                                                 platform::FindFormControl(F, "PageControl"));
                                             auto* Report = platform::FindFormControl(F, "Report");
                                             // The control is sampled after the first two page
                                             // changes, which gives {false, true}. The third
                                             // change has no sample: it makes the dialog close on
                                             // page 1, so that the remembered page can be told
                                             // from page 0.
                                             Pages->UserSelectPage(1);
                                             Enabled.push_back(Report->Enabled());
                                             Pages->UserSelectPage(0);
                                             Enabled.push_back(Report->Enabled());
                                             Pages->UserSelectPage(1);
                                         },
                                     .Button = "Close"});
    EXPECT_EQ(DORVATZ_RunPCBInformationDialog(&T[0], &T[1], &T[2], &T[3], &T[4], &T[5], &T[6], &T[7], &T[8], &T[9],
                                              &T[10], &T[11], &T[12], &T[13], &T[14]),
              0);
    EXPECT_EQ(Enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(LastShown().Value("MinimumXY"), "(Min: 3 , 3)");
    // The page is remembered for the next opening.
    EXPECT_EQ(LastBoardInfoPage(), 1);
    // The script selects no page this time, so the caption checked below is that of the page the
    // dialog opened on by itself.
    TModalScript::Instance().Answer({.Form = "PCBInformation", .Button = "Close"});
    DORVATZ_RunPCBInformationDialog(&T[0], &T[1], &T[2], &T[3], &T[4], &T[5], &T[6], &T[7], &T[8], &T[9], &T[10],
                                    &T[11], &T[12], &T[13], &T[14]);
    EXPECT_EQ(LastShown().Value("PageControl"), "Components");
}

TEST_F(DialogBehaviour, PasteSpecialKeepsItsRules) {
    // The flags come back as 0 or 1, so 7 marks one that was not written. The two booleans below
    // start as true for the same reason: false proves that the action ran and found the box
    // disabled.
    std::uint8_t F[5] = {7, 7, 7, 7, 7};
    bool ClassEnabled = true, DesignatorEnabled = true;
    // Without component options the designator and class boxes are off.
    TModalScript::Instance().Answer(
        {.Form = "PasteSpecial",
         .Values = {{"OnCurrentLayerCheckBox", "1"}},
         .Action =
             [&](platform::TCustomForm& Form) {
                 ClassEnabled = platform::FindFormControl(Form, "InSameClassCheckBox")->Enabled();
                 DesignatorEnabled = platform::FindFormControl(Form, "HasSameDesignatorCheckBox")->Enabled();
             },
         .Button = "PasteArrayButton"});
    // Both paste buttons make the entry return 1; the last flag tells them apart, with 1 for the
    // array button and 0 for the plain one.
    EXPECT_EQ(DORVATZ_RunPasteSpecialDialog(0, &F[0], &F[1], &F[2], &F[3], &F[4]), 1);
    EXPECT_FALSE(ClassEnabled);
    EXPECT_FALSE(DesignatorEnabled);
    EXPECT_EQ(F[3], 0);
    // This flag runs opposite to the check box: ticking it gives 0, and the second run, whose
    // script leaves the box alone, expects 1.
    EXPECT_EQ(F[0], 0) << "pasted on the current layer";
    EXPECT_EQ(F[4], 1) << "the array button";
    // Duplicate designator checks and locks the class box.
    TModalScript::Instance().Answer({.Form = "PasteSpecial",
                                     .Values = {{"HasSameDesignatorCheckBox", "1"}},
                                     .Action =
                                         [&](platform::TCustomForm& Form) {
                                             ClassEnabled =
                                                 platform::FindFormControl(Form, "InSameClassCheckBox")->Enabled();
                                         },
                                     .Button = "PasteButton"});
    EXPECT_EQ(DORVATZ_RunPasteSpecialDialog(1, &F[0], &F[1], &F[2], &F[3], &F[4]), 1);
    EXPECT_FALSE(ClassEnabled);
    // The script ticks only the designator box, yet this flag and the next both come back as 1,
    // because the class box is checked along with it.
    EXPECT_EQ(F[2], 1);
    EXPECT_EQ(F[3], 1);
    EXPECT_EQ(F[0], 1);
    EXPECT_EQ(F[4], 0);
}

TEST_F(DialogBehaviour, DrawingOrderMovesAndDefaults) {
    TPcbSystemOptions Options;
    // Three entries are placed ahead of slots holding 76. The third Demote below finds the moved
    // entry already last, so the slots with 76 are not items of the list.
    Options.LayerDrawingOrder.fill(76);
    Options.LayerDrawingOrder[0] = 1;
    Options.LayerDrawingOrder[1] = 32;
    Options.LayerDrawingOrder[2] = 0;
    // The form works on Options itself, as RunDialog takes no argument and yet changes it. Options
    // is declared first and so outlives the form, which is run twice.
    auto Form = MakeDialog<TDrawingLayerDlg>(Options);
    TModalScript::Instance().Answer({.Form = "DrawingLayerDlg",
                                     .Action =
                                         [&](platform::TCustomForm&) {
                                             Form->Promote();  // on the first item: only a beep
                                             Form->Demote();
                                             Form->Demote();
                                             Form->Demote();  // on the last item: only a beep
                                         },
                                     .Button = "OK"});
    EXPECT_TRUE(Form->RunDialog());
    // Starting from 1, 32, 0 with the first item selected, Promote changes nothing, the first
    // Demote gives 32, 1, 0 and the second 32, 0, 1. The selection moves with the item, otherwise
    // the second Demote would move another one.
    EXPECT_EQ(Options.LayerDrawingOrder[0], 32);
    EXPECT_EQ(Options.LayerDrawingOrder[1], 0);
    EXPECT_EQ(Options.LayerDrawingOrder[2], 1);
    EXPECT_EQ(Options.LayerDrawingOrder[3], 76);
    // Default and Cancel leave the preferences as they were.
    const auto Before = Options.LayerDrawingOrder;
    TModalScript::Instance().Answer(
        {.Form = "DrawingLayerDlg", .Action = [&](platform::TCustomForm&) { Form->Default(); }, .Button = "Cancel"});
    EXPECT_FALSE(Form->RunDialog());
    EXPECT_EQ(Options.LayerDrawingOrder, Before);
    const TDrawingOrder D = DefaultDrawingOrder();
    EXPECT_EQ(D[0], 76);
    EXPECT_EQ(D[1], 74);
    EXPECT_EQ(D[5], 0);
    EXPECT_EQ(D[6], 1);
    EXPECT_EQ(D[77], 79);
    EXPECT_EQ(D[78], 76);
}

TEST_F(DialogBehaviour, JumpLocationReopensWithTheTextsTypedLastTime) {
    std::int32_t X = 1000000, Y = 2000000;
    std::uint8_t Ok = 5;
    TModalScript::Instance().Answer({.Form = "JumpLocation", .Values = {{"XLocation", "3mm"}}, .Button = "OK"});
    DORVATZ_RunJumpLocationDialog(0, &X, &Y, &Ok);
    EXPECT_EQ(Ok, 1);
    // Locations count 10,000,000 units to the inch: 3 / 25.4 * 10,000,000 is 1181102.36, stored as
    // 1181102.
    EXPECT_EQ(X, 1181102);  // 3 mm
    EXPECT_EQ(Y, 2000000) << "the untouched field gives its location back exactly";
    // The second opening passes another location, yet the field shows "3mm": the remembered text
    // wins over the location handed in.
    std::int32_t X2 = 5, Y2 = 6;
    TModalScript::Instance().Answer({.Form = "JumpLocation", .Button = "Cancel"});
    DORVATZ_RunJumpLocationDialog(0, &X2, &Y2, &Ok);
    EXPECT_EQ(Ok, 0);
    EXPECT_EQ(X2, 5) << "Cancel keeps the location";
    EXPECT_EQ(LastShown().Value("XLocation"), "3mm");
}

// EXPECT_EXIT runs the block in a child process, so the libraries loaded there don't reach the
// other tests. Each path ends in _Exit with its own code: 2 when the library does not load, 3 when
// the entry is absent or answers something other than 7, 4 when the form opened with other texts.
// RTLD_NOLOAD only asks whether the editor module is already mapped; if it is, the condition under
// test can't be met and the child leaves with 0.
TEST(LibraryWithoutTheModule, EveryDialogOpensWithEmptyValues) {
    // In a program of its own, where no editor module is mapped.
    EXPECT_EXIT(
        {
            if (dlopen(TRAZELLE_MODULE_FOLDER "/libtrazelle.so", RTLD_NOW | RTLD_NOLOAD)) std::_Exit(0);
            void* Lib = dlopen(TRAZELLE_MODULE_FOLDER "/libdorvatz.so", RTLD_NOW);
            if (!Lib) std::_Exit(2);
            platform::SetUnattended(true);
            using TRun = std::int32_t (*)(PcbApiHandle, PcbApiHandle);
            const auto Run = reinterpret_cast<TRun>(dlsym(Lib, "DORVATZ_RunChangeStringDialog"));
            // OK with nothing changed: no change.
            if (!Run || Run(5, 6) != 7) std::_Exit(3);
            const platform::TModalFormRecord& R = TModalScript::Instance().Shown().back();
            if (R.Value("StringHeight") != "0mm" || R.Value("Text") != "") std::_Exit(4);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
