// The board, plane, net and option dialogs of the library on the demo board, through the
// editor module as the host runs it: OK without a change leaves the saved board as it was, the
// changes typed are written and undone in one step, and each dialog is drawn into a picture.
// Entries the module does not call yet are called in the library the module loaded.
#include "ModuleSession.h"
#include "dialogs/AnnotateSetup.h"
#include "dialogs/BoardInfo.h"
#include "dialogs/DrawingOrder.h"
#include "dialogs/FreeString.h"
#include "dialogs/JumpLocation.h"
#include "dialogs/NetDialogs.h"
#include "dialogs/PasteArray.h"
#include "dialogs/PasteSpecial.h"
#include "dialogs/PlaneInfo.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ReportOptions.h"
#include "dialogs/RuleCheckOptions.h"
#include "dialogs/SplitPlane.h"
#include "dialogs/TeardropOptions.h"
#include "platform/gui/Forms.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

using namespace dialogtest;
using namespace dorvatz;
using platform::TModalScript;

namespace {

// The length must fit into one byte, so a text may have at most 255 characters. The string is
// zeroed first, which leaves zeros behind the copied characters.
PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    S.Length = static_cast<std::uint8_t>(Text.size());
    std::memcpy(S.Chars, Text.data(), Text.size());
    return S;
}

// Adds direct access to the library's entries and finders for the objects these tests edit. The
// finders read the board anew on each call and answer 0 when nothing fits, which is why several
// tests check the handle first.
class BoardDialogs : public ModuleDialogs {
protected:
    void TearDown() override {
        // Gives back only the reference taken in Entry. If the module holds the library as well,
        // it stays mapped for the session that the base class ends afterwards.
        if (Library) dlclose(Library);
        ModuleDialogs::TearDown();
    }
    // An entry of the library the module loads from its folder (loaded here first when the
    // module has not loaded it yet: the same file, mapped once).
    template <class F>
    F Entry(const char* Name) {
        // Loaded at the first use and kept for the rest of the test. RTLD_NOW resolves the
        // library's functions at once, so an unresolved one shows here and not in the middle of a
        // dialog.
        if (!Library) Library = dlopen(TRAZELLE_MODULE_FOLDER "/libdorvatz.so", RTLD_NOW);
        // F must be the exact pointer type of the entry, since a symbol lookup checks no
        // signature. The tests take it from the declaration with decltype, so both stay in step.
        auto P = Library ? reinterpret_cast<F>(dlsym(Library, Name)) : nullptr;
        EXPECT_NE(P, nullptr) << Name;
        return P;
    }
    THandle FreeText() {
        for (THandle T : Objects(IdText)) {
            TPcbText Text(T);
            // Component is known only after the read; a text with a component belongs to that
            // component and is passed over.
            Text.Transfer(DirectionRead);
            if (!Text.Component) return T;
        }
        return 0;
    }
    THandle SplitPlane() {
        for (THandle P : Objects(IdPolygon)) {
            TPcbPolygon Polygon(P);
            // Split planes are polygons with a flag, so each polygon has to be read before it can
            // be told apart.
            Polygon.Transfer(DirectionRead);
            if (Polygon.IsSplitPlane) return P;
        }
        return 0;
    }
    THandle NetNamed(std::string_view Name) {
        for (const TNetEntry& N : ReadBoardNets(Board))
            if (N.Name == Name) return N.Net;
        return 0;
    }
    // Runs Body as one command of the board that changes Object: in the process brackets, between
    // the object's begin-modify and end-modify events, as the module's own editors change one.
    template <class F>
    void ModifyInOneCommand(THandle Object, F&& Body) {
        // The order matters: the process is opened before the object is announced as changing, and
        // closed only after its end-modify event. The tests rely on this when they expect a single
        // undo to take back all that Body did.
        Send(12, Board);
        Send(7);
        SendFor(Object, 1);  // begin modify
        Body();
        SendFor(Object, 3);  // end modify
        for (std::uint32_t Code : {8u, 10u, 11u}) Send(Code);
    }
    static void SendFor(THandle Object, std::uint32_t Code) {
        detail::CallIfBound<TEditorEntry::PcbApi_EventRouter_SendMessage, decltype(&::PcbApi_EventRouter_SendMessage)>(
            Object, THandle{0}, Code, THandle{0});
    }
    // Null until Entry first loads the library; the reference belongs to the fixture and is
    // released in TearDown.
    void* Library = nullptr;
};

}  // namespace

TEST_F(BoardDialogs, OkWithoutAChangeLeavesTheSavedBoardAsItWas) {
    // Taken before any dialog opens, as the reference for the comparison of the saved texts at the
    // end.
    const std::string Before = SavedText("board.pcb");
    // OK without a change is no change: the editor takes none.
    TPcbText Text(FreeText());
    EXPECT_FALSE(Edit(Text, "ChangeString", {}));
    TPcbPolygon Plane(SplitPlane());
    EXPECT_FALSE(Edit(Plane, "SplitPlane", {}, "Ok"));
    // The answers are queued before the dialogs run. That of PCBInformation is queued last
    // although its dialog opens before ReportForm, so an answer is matched by the name of its form
    // and not by its place in the queue.
    auto& Script = TModalScript::Instance();
    for (const char* Form : {"Net", "JumpLocation", "SetupPasteArray", "DrawingLayerDlg", "InternalPlaneInfo",
                             "SetupAnnotate", "ReportForm"})
        Script.Answer({.Form = Form, .Result = platform::mrOk});
    Script.PressButton("PCBInformation", "Report");
    // 7 is the answer for "no change", given here although the dialog was closed with OK.
    EXPECT_EQ(Entry<decltype(&DORVATZ_RunChangeNetDialog)>("DORVATZ_RunChangeNetDialog")(Board, NetNamed("GND")), 7);
    // The position is passed in and out through the same variables. OK without typing must return
    // both numbers exactly, with no loss on the way through the texts of the form.
    std::int32_t X = 10000000, Y = 20000000;
    // Ok starts at 0, so the 1 expected after each dialog that reports through it must come from
    // that dialog.
    std::uint8_t Ok = 0, Order = 9;
    Entry<decltype(&DORVATZ_RunJumpLocationDialog)>("DORVATZ_RunJumpLocationDialog")(Board, &X, &Y, &Ok);
    EXPECT_EQ(Ok, 1);
    EXPECT_EQ(X, 10000000);
    EXPECT_EQ(Y, 20000000);
    EXPECT_EQ(Entry<decltype(&DORVATZ_RunSetupPasteArrayDialog)>("DORVATZ_RunSetupPasteArrayDialog")(Board, 0), 1);
    EXPECT_EQ(Entry<decltype(&DORVATZ_RunDrawingLayerDialog)>("DORVATZ_RunDrawingLayerDialog")(), 1);
    const PcbApiShortString PlaneName = Short("Plane1");
    Entry<decltype(&DORVATZ_RunInternalPlaneInfoDialog)>("DORVATZ_RunInternalPlaneInfoDialog")(&PlaneName);
    Entry<decltype(&DORVATZ_RunSetupAnnotateDialog)>("DORVATZ_RunSetupAnnotateDialog")(&Ok, &Order);
    EXPECT_EQ(Ok, 1);
    // One text serves for all fifteen arguments, since only the answer of the dialog matters here.
    const PcbApiShortString T = Short("1");
    EXPECT_EQ(Entry<decltype(&DORVATZ_RunPCBInformationDialog)>("DORVATZ_RunPCBInformationDialog")(
                  &T, &T, &T, &T, &T, &T, &T, &T, &T, &T, &T, &T, &T, &T, &T),
              1);
    trazelle::TBoardReportOptions Report;
    EXPECT_EQ(Entry<decltype(&DORVATZ_RunChangeBoardReportOptionsDialog)>("DORVATZ_RunChangeBoardReportOptionsDialog")(
                  &Report),
              1);
    // An answer left over would mean that one of the dialogs never opened, and the comparison
    // below would then prove nothing about it.
    EXPECT_EQ(Script.PendingAnswers(), 0u);
    const std::string After = SavedText("board.pcb");
    // Compares by the first difference, so a failure names the place instead of printing two whole
    // boards.
    EXPECT_EQ(FirstDifference(Before, After), "");
}

TEST_F(BoardDialogs, FreeStringIsWrittenAndOneUndoRestoresIt) {
    const THandle H = FreeText();
    ASSERT_NE(H, 0u);
    // A proxy holds the values of its last read. Each state of the object, before the edit, after
    // it and after the undo, therefore gets a proxy of its own on the same handle.
    TPcbText Old(H);
    Old.Transfer(DirectionRead);
    TPcbText Text(H);
    EXPECT_TRUE(Edit(Text, "ChangeString", {{"Text", "Hello"}, {"StringHeight", "100mil"}}));
    TPcbText New(H);
    New.Transfer(DirectionRead);
    EXPECT_EQ(New.GetText(), "Hello");
    // 100 mil at 10000 units per mil.
    EXPECT_EQ(New.Height, 1000000);
    // Position and layer were not typed, so they must come through the edit as they were.
    EXPECT_EQ(New.X, Old.X);
    EXPECT_EQ(New.Layer, Old.Layer);
    // One undo has to bring back both the text and the height, as they were changed by one press
    // of OK.
    ASSERT_TRUE(Undo());
    TPcbText Back(H);
    Back.Transfer(DirectionRead);
    EXPECT_EQ(Back.GetText(), Old.GetText());
    EXPECT_EQ(Back.Height, Old.Height);
}

TEST_F(BoardDialogs, NetColourIsWrittenAndOneUndoRestoresIt) {
    const THandle H = NetNamed("GND");
    ASSERT_NE(H, 0u);
    TPcbNet Old(H);
    Old.Transfer(DirectionRead);
    // Run calls the library directly, so nothing around it opens a command on the board; the test
    // has to supply that itself.
    const auto Run = Entry<decltype(&DORVATZ_RunChangeNetDialog)>("DORVATZ_RunChangeNetDialog");
    TModalScript::Instance().Answer({.Form = "Net", .Values = {{"NetColor", "0x00FF00"}}, .Button = "OK"});
    // Without these brackets the change of colour would not form one command for the Undo below to
    // take back.
    ModifyInOneCommand(H, [&] { EXPECT_EQ(Run(Board, H), 1); });
    TPcbNet New(H);
    New.Transfer(DirectionRead);
    // Green reads the same with the red or the blue byte first, so this checks the value but not
    // the order of the bytes.
    EXPECT_EQ(New.Color, 0x00FF00u);
    EXPECT_EQ(New.GetName(), "GND");
    EXPECT_EQ(Shown().Value("NetName"), "GND");
    ASSERT_TRUE(Undo());
    TPcbNet Back(H);
    Back.Transfer(DirectionRead);
    EXPECT_EQ(Back.Color, Old.Color);
    // A colour picked, then Cancel: nothing changes and the answer is "no change".
    TModalScript::Instance().Answer({.Form = "Net", .Values = {{"NetColor", "0x0000FF"}}, .Button = "Cancel"});
    // No command is opened around this call, because a cancelled dialog has nothing to write.
    EXPECT_EQ(Run(Board, H), 7);
    TPcbNet Still(H);
    Still.Transfer(DirectionRead);
    EXPECT_EQ(Still.Color, Old.Color);
}

TEST_F(BoardDialogs, SplitPlaneTakesAnotherNetAndOneUndoRestoresIt) {
    const THandle H = SplitPlane();
    ASSERT_NE(H, 0u);
    TPcbPolygon Old(H);
    Old.Transfer(DirectionRead);
    // Another net of the board than the plane's own.
    std::string Other;
    // Takes the first net whose handle differs from the plane's, so the edit is a real change
    // whichever net the plane started with.
    for (const TNetEntry& N : ReadBoardNets(Board))
        if (N.Net != Old.Net) {
            Other = N.Name;
            break;
        }
    TPcbPolygon Plane(H);
    // The button of this form is named Ok, unlike the OK of the net dialog.
    EXPECT_TRUE(Edit(Plane, "SplitPlane", {{"ConnectToNet", Other}}, "Ok"));
    TPcbPolygon New(H);
    New.Transfer(DirectionRead);
    // The dialog is given a name but the polygon stores a handle, so the name is looked up again
    // for the comparison.
    EXPECT_EQ(New.Net, NetNamed(Other));
    EXPECT_EQ(std::memcmp(New.Segments.data(), Old.Segments.data(), New.Segments.size()), 0) << "the outline stays";
    ASSERT_TRUE(Undo());
    TPcbPolygon Back(H);
    Back.Transfer(DirectionRead);
    EXPECT_EQ(Back.Net, Old.Net);
}

TEST_F(BoardDialogs, PlaneInformationListsThePlanesOfTheStack) {
    const auto Run = Entry<decltype(&DORVATZ_RunInternalPlaneInfoDialog)>("DORVATZ_RunInternalPlaneInfoDialog");
    std::string Tabs;
    // Starts as the opposite of what is expected, so the check below also fails if the action
    // never ran.
    bool NoneShown = true;
    TModalScript::Instance().Answer({.Form = "InternalPlaneInfo",
                                     .Action =
                                         [&](platform::TCustomForm& F) {
                                             // The cast is unchecked and relies on the form name
                                             // in the answer belonging to this class.
                                             auto& D = static_cast<TInternalPlaneInfo&>(F);
                                             // The controls are read while the dialog is still
                                             // open and copied into locals, because the form need
                                             // not exist once Run has returned.
                                             Tabs = D.PlanesTab->Tabs().CommaText();
                                             NoneShown = D.NoneLabel->Visible();
                                         },
                                     .Button = "OK"});
    const PcbApiShortString Name = Short("Plane2");
    Run(&Name);
    EXPECT_FALSE(NoneShown);
    EXPECT_NE(Tabs, "");
    EXPECT_NE(Shown().Value("NetsListBox"), "");
    // A new board has no planes.
    std::string Error;
    // Run is given a plane name and no board, so it works on the current document. Opening a new
    // one is what changes its answer, although the name passed stays the same.
    ASSERT_TRUE(Session.Client->NewDocument("PCB", Error)) << Error;
    // Again the opposite of the expected value; NoneShown still holds false from the first dialog
    // and must turn to true.
    bool Enabled = true;
    TModalScript::Instance().Answer({.Form = "InternalPlaneInfo",
                                     .Action =
                                         [&](platform::TCustomForm& F) {
                                             auto& D = static_cast<TInternalPlaneInfo&>(F);
                                             NoneShown = D.NoneLabel->Visible();
                                             Enabled = D.PlanesTab->Enabled();
                                         },
                                     .Button = "OK"});
    Run(&Name);
    EXPECT_TRUE(NoneShown);
    EXPECT_FALSE(Enabled);
}

TEST_F(BoardDialogs, PasteArrayReadsLengthsInTheUnitOfItsBoard) {
    const auto Run = Entry<decltype(&DORVATZ_RunSetupPasteArrayDialog)>("DORVATZ_RunSetupPasteArrayDialog");
    TPcbSystemOptions Old;
    Old.Transfer(DirectionRead);
    // Each flag starts as the opposite of its expected value, so an action that was skipped cannot
    // pass.
    bool LinearEnabled = false, CircularEnabled = true, IncrementEnabled = true;
    // Both kinds of array are chosen in turn and the linear one comes last. It must win: its
    // fields are enabled, the circular ones are not, and RepeatCircular ends as 0.
    TModalScript::Instance().Answer(
        {.Form = "SetupPasteArray",
         .Values = {{"CircularArray", "1"}, {"LinearArray", "1"}, {"LinearXSpacing", "25.4mm"}, {"ItemCount", "ten"}},
         .Action =
             [&](platform::TCustomForm& F) {
                 LinearEnabled = platform::FindFormControl(F, "LinearXSpacing")->Enabled();
                 CircularEnabled = platform::FindFormControl(F, "CircularSpacing")->Enabled();
                 IncrementEnabled = platform::FindFormControl(F, "TextIncrement")->Enabled();
             },
         .Button = "OK"});
    EXPECT_EQ(Run(Board, 1), 1);
    EXPECT_TRUE(LinearEnabled);
    EXPECT_FALSE(CircularEnabled);
    EXPECT_FALSE(IncrementEnabled) << "no text to increment";
    TPcbSystemOptions New;
    New.Transfer(DirectionRead);
    // 25.4 mm is one inch, 1000 mil, hence 10000000 units. The suffix decides the unit, whatever
    // the board shows.
    EXPECT_DOUBLE_EQ(New.RepeatX, 10000000.0);
    EXPECT_EQ(New.RepeatCountDefault, Old.RepeatCountDefault) << "a count that is not a number keeps the count";
    EXPECT_EQ(ShortText(New.RepeatInc), ShortText(Old.RepeatInc));
    EXPECT_EQ(New.RepeatCircular, 0);
    // The options keep what the first dialog stored, so this one starts from the 10000000 written
    // above and not from the values in Old.
    TModalScript::Instance().Answer({.Form = "SetupPasteArray", .Values = {{"LinearXSpacing", "abc"}}, .Button = "OK"});
    Run(Board, 0);
    TPcbSystemOptions Again;
    Again.Transfer(DirectionRead);
    EXPECT_DOUBLE_EQ(Again.RepeatX, 10000000.0) << "a text that does not convert keeps the value";
}

TEST_F(BoardDialogs, EveryDialogDrawsIntoAPicture) {
    const std::filesystem::path Dir = TRAZELLE_PICTURE_DIR "/dialogs";
    // Creates missing parent folders too and accepts a folder that already exists.
    std::filesystem::create_directories(Dir);
    auto& Script = TModalScript::Instance();
    // Queues one answer that saves the picture while the form is open and then presses the given
    // button. The button differs between the forms, so each call names its own.
    const auto Shoot = [&](const char* Form, const char* Button) {
        Script.Answer({.Form = Form,
                       .Action =
                           [Dir, Form](platform::TCustomForm& F) {
                               platform::SaveControlImage(F, (Dir / (std::string(Form) + ".png")).string());
                           },
                       .Button = Button});
    };
    Shoot("ChangeString", "Cancel");
    // This dialog and the split plane's are opened through the editor from an object; the ones
    // after them are called in the library directly.
    TPCBObject(FreeText()).EditInEditor();
    Shoot("SplitPlane", "Cancel");
    TPCBObject(SplitPlane()).EditInEditor();
    Shoot("Net", "Cancel");
    Entry<decltype(&DORVATZ_RunChangeNetDialog)>("DORVATZ_RunChangeNetDialog")(Board, NetNamed("GND"));
    Shoot("JumpLocation", "Cancel");
    std::int32_t X = 0, Y = 0;
    std::uint8_t Ok = 0, Order = 0;
    Entry<decltype(&DORVATZ_RunJumpLocationDialog)>("DORVATZ_RunJumpLocationDialog")(Board, &X, &Y, &Ok);
    Shoot("SetupPasteArray", "Cancel");
    Entry<decltype(&DORVATZ_RunSetupPasteArrayDialog)>("DORVATZ_RunSetupPasteArrayDialog")(Board, 0);
    Shoot("DrawingLayerDlg", "Cancel");
    Entry<decltype(&DORVATZ_RunDrawingLayerDialog)>("DORVATZ_RunDrawingLayerDialog")();
    Shoot("InternalPlaneInfo", "OK");
    const PcbApiShortString Plane = Short("Plane1");
    Entry<decltype(&DORVATZ_RunInternalPlaneInfoDialog)>("DORVATZ_RunInternalPlaneInfoDialog")(&Plane);
    Shoot("SetupAnnotate", "Cancel");
    Entry<decltype(&DORVATZ_RunSetupAnnotateDialog)>("DORVATZ_RunSetupAnnotateDialog")(&Ok, &Order);
    Shoot("PCBInformation", "Close");
    const PcbApiShortString T = Short("12");
    Entry<decltype(&DORVATZ_RunPCBInformationDialog)>("DORVATZ_RunPCBInformationDialog")(&T, &T, &T, &T, &T, &T, &T, &T,
                                                                                         &T, &T, &T, &T, &T, &T, &T);
    Shoot("PasteSpecial", "PasteButton");
    // Five separate flags, one for each output of the entry, all starting at 0.
    std::uint8_t B[5] = {};
    Entry<decltype(&DORVATZ_RunPasteSpecialDialog)>("DORVATZ_RunPasteSpecialDialog")(1, &B[0], &B[1], &B[2], &B[3],
                                                                                     &B[4]);
    Shoot("ReportForm", "CloseButton");
    trazelle::TBoardReportOptions Report;
    Entry<decltype(&DORVATZ_RunChangeBoardReportOptionsDialog)>("DORVATZ_RunChangeBoardReportOptionsDialog")(&Report);
    Shoot("ComponentRuleCheck", "Cancel");
    std::uint8_t Flags[9] = {};
    // The entry takes the address of a pointer to the flags, not the flags themselves, so the
    // pointer needs a variable of its own.
    std::uint8_t* Cell = Flags;
    Entry<decltype(&DORVATZ_RunChangeComponentRuleCheck)>("DORVATZ_RunChangeComponentRuleCheck")(&Cell);
    Shoot("TearDropForm", "CancelButton");
    trazelle::TTearDropOptions Tear;
    Entry<decltype(&DORVATZ_RunPCBTearDropOptionsDialog)>("DORVATZ_RunPCBTearDropOptionsDialog")(&Tear);
    // Checked before the files: no answer may be left, so each form named above was opened and its
    // action had its turn.
    EXPECT_EQ(Script.PendingAnswers(), 0u);
    for (const char* F : {"ChangeString", "SplitPlane", "Net", "JumpLocation", "SetupPasteArray", "DrawingLayerDlg",
                          "InternalPlaneInfo", "SetupAnnotate", "PCBInformation", "PasteSpecial", "ReportForm",
                          "ComponentRuleCheck", "TearDropForm"})
        EXPECT_GT(std::filesystem::file_size(Dir / (std::string(F) + ".png")), 1000u) << F;
}
