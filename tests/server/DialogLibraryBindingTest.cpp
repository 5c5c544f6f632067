// The dialog library binding against a fake library built by the tests that lacks some
// entries: the objects cross as handles of the one handle table, a missing library or entry
// answers as a cancelled dialog, and a missing library is looked for again on the next call.
#include "server/DialogLibraryBinding.h"

#include "fakes/FakeSiblings.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "server/api/PcbApi.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace trazelle;

namespace {

const std::string FakesFolder = TRAZELLE_SERVER_FAKES;

// Runs the binding against the fake library, whose exported state records each call as text and
// holds the answers it is to give.
class DialogLibrary : public ::testing::Test {
protected:
    void SetUp() override { api::InstallHandleTable(); }
    void TearDown() override {
        // One test installs Binding as the model's dialog service, so it must be taken out before
        // the member is destroyed.
        Binding.ResetServices();
        api::FreeHandleTable();
    }
    // Asking whether the library is loaded makes the binding load it, which has to happen before
    // the loaded library is looked up. The result refers to the library's own state, so writing to
    // it changes what the next dialog answers.
    fakes::TDorvatzState& State() {
        EXPECT_TRUE(Binding.DialogLibraryLoaded());
        const auto Entry = reinterpret_cast<fakes::TDorvatzState* (*)()>(
            platform::GetProcAddress(platform::GetLoadedLibrary("Dorvatz.Dll", FakesFolder), "FakeDorvatz_State"));
        return *Entry();
    }
    TDialogLibraryBinding Binding{FakesFolder};
    TBoard Board;
    TArc Arc;
};

TEST_F(DialogLibrary, AMissingLibraryAnswersCancelAndIsLookedForAgain) {
    const std::string Empty = platform::ToPosixPath(platform::CreateTempFolder("trazelle-dorvatz"));
    TDialogLibraryBinding Missing(Empty);
    EXPECT_EQ(7, Missing.RunChangeArcDialog(&Board, &Arc));
    // Values that no dialog would leave by chance: without the library, the outputs must come back
    // exactly as they went in.
    Byte Ok = 5, Order = 6;
    Missing.RunSetupAnnotateDialog(Ok, Order);
    EXPECT_EQ(5, Ok);
    EXPECT_EQ(6, Order);
    Coord X = 1, Y = 2;
    Missing.RunJumpLocationDialog(&Board, X, Y, Ok);
    EXPECT_EQ(1, X);
    Integer Index = 4;
    std::string Name = "kept";
    EXPECT_FALSE(Missing.RunInfoListDialog("Title", Index, Name));
    // Unlike the other outputs the index is always set, to -1 for no choice, while the name is
    // kept.
    EXPECT_EQ(-1, Index);
    EXPECT_EQ("kept", Name);
    EXPECT_FALSE(Missing.RunPolygonPlaneDialog(&Arc, &Board));
    EXPECT_EQ(0, Missing.RunOptionsDialog(&Board, "x"));
    EXPECT_EQ(0, Missing.RunDoFileEditor());
    EXPECT_FALSE(Missing.DialogLibraryLoaded());

    // The file arrives: the next request finds it.
    std::filesystem::copy_file(FakesFolder + "/libdorvatz.so", Empty + "/libdorvatz.so");
    // The same binding object is used again, so the earlier failure must not have been remembered.
    // The answer changes from 7, cancelled, to 1.
    EXPECT_EQ(1, Missing.RunChangeArcDialog(&Board, &Arc));
    EXPECT_TRUE(Missing.DialogLibraryLoaded());
    std::filesystem::remove_all(Empty);
}

TEST_F(DialogLibrary, ObjectsCrossAsHandlesOfTheHandleTable) {
    EXPECT_EQ(1, Binding.RunChangeArcDialog(&Board, &Arc));
    const std::string Call = State().Calls.back();
    const PcbApiHandle B = api::HandleOf(&Board), A = api::HandleOf(&Arc);
    // The library wrote down the numbers it received; they match because both sides use the one
    // handle table, and the checks below turn them back into the same objects.
    EXPECT_EQ("RunChangeArcDialog(" + std::to_string(B) + "," + std::to_string(A) + ")", Call);
    EXPECT_EQ(&Board, api::BoardOf(B));
    EXPECT_EQ(&Arc, api::PrimitiveOf(A, eArcObject));
    State().Answer = 7;
    // The library's answer is passed on as it is.
    EXPECT_EQ(7, Binding.RunChangeTrackDialog(&Board, &Arc));
}

TEST_F(DialogLibrary, EntriesTheLibraryLacksAnswerTheirDefaults) {
    TConnection Connection;
    EXPECT_EQ(7, Binding.RunChangeConnectionDialog(&Board, &Connection));  // never exported
    // Entries are bound one by one: lacking one neither unloads the library nor disables the
    // others.
    EXPECT_TRUE(Binding.DialogLibraryLoaded());
    EXPECT_FALSE(Binding.EntryBound(TDorvatzEntry::RunChangeConnectionDialog));
    EXPECT_EQ(7, Binding.RunChangeViaDialog(&Board, &Arc));
    EXPECT_EQ(0, Binding.RunOptionsDialog(&Board, "Options"));
    TBoardReportOptions Report;
    TTearDropOptions TearDrops;
    EXPECT_FALSE(Binding.RunChangeBoardReportOptionsDialog(&Report));
    EXPECT_FALSE(Binding.RunPCBTearDropOptionsDialog(&TearDrops));
    EXPECT_FALSE(Binding.RunSplitPlaneDialog(&Arc, &Board));
    // This entry is exported, so the default of false gives way to the library's own answer.
    EXPECT_TRUE(Binding.RunPolygonPlaneDialog(&Arc, &Board));
    EXPECT_FALSE(Binding.RunDrawingLayerDialog());

    // Dimension kinds: linear (1), original (8) and radial diameter (10) are there; angular (2)
    // is not; kinds outside 1 to 10 have no dialog.
    State().Calls.clear();
    const struct {
        Byte Kind;
        Integer Answer;
        const char* Entry;
    } Kinds[] = {{1, 1, "RunChangeLinearDimensionDialog"},          {2, 7, nullptr}, {8, 1, "RunChangeDimensionDialog"},
                 {10, 1, "RunChangeRadialDiameterDimensionDialog"}, {0, 7, nullptr}, {11, 7, nullptr}};
    for (const auto& K : Kinds) {
        // Where no entry is expected, an unchanged call count shows that the library was not
        // reached; the answer 7 alone could also come from a dialog that was cancelled.
        const std::size_t Before = State().Calls.size();
        EXPECT_EQ(K.Answer, Binding.RunChangeDimensionDialogOfKind(K.Kind, &Board, &Arc)) << int(K.Kind);
        if (K.Entry)
            EXPECT_EQ(0u, State().Calls.back().rfind(K.Entry, 0)) << int(K.Kind);
        else
            EXPECT_EQ(Before, State().Calls.size()) << int(K.Kind);
    }
}

TEST_F(DialogLibrary, OutputsAndTextsCrossBothWays) {
    // The annotate dialog sees OK cleared first, then writes both outputs.
    Byte Ok = 9, Order = 0;
    Binding.RunSetupAnnotateDialog(Ok, Order);
    EXPECT_EQ("RunSetupAnnotateDialog(0)", State().Calls.back());
    EXPECT_EQ(1, Ok);
    EXPECT_EQ(3, Order);

    // The name list through the model's seam, which the binding answers once installed.
    Binding.InstallServices();
    DORVATZ_ResetSortList();
    DORVATZ_AddStringToSortList("R1");
    DORVATZ_AddStringToSortList("A-name-longer-than-twenty");
    // Indexes count from 0, so 1 is the second name. It has 25 characters and comes back cut to
    // 20, as "A-name-longer-than-t".
    State().ListIndex = 1;
    Integer Index = -5;
    std::string Name = "Mask";
    EXPECT_TRUE(DORVATZ_RunInfoListDialog("Choose", Index, Name));
    EXPECT_EQ(1, Index);
    EXPECT_EQ("A-name-longer-than-t", Name);
    // The name passed in travels to the dialog too: "Mask" was sent and then replaced by the name
    // chosen.
    EXPECT_EQ("RunInfoListDialog(Choose,Mask)", State().Calls.back());
    // The list holds only indexes 0 and 1, so 7 counts as no choice and the index becomes -1.
    State().ListIndex = 7;
    EXPECT_FALSE(DORVATZ_RunInfoListDialog("Choose", Index, Name));
    EXPECT_EQ(-1, Index);

    // Long texts are cut to a short string.
    std::array<std::string, 15> Info;
    // The first and last of the fifteen texts are filled, which shows that the whole array
    // crosses; 300 characters arrive as 255.
    Info[0] = std::string(300, 'a');
    Info[14] = "last";
    EXPECT_TRUE(Binding.RunPCBInformationDialog(Info));
    EXPECT_EQ("RunPCBInformationDialog(" + std::string(255, 'a') + ",last)", State().Calls.back());

    TPasteSpecialChoice Choice;
    EXPECT_TRUE(Binding.RunPasteSpecialDialog(true, Choice));
    EXPECT_TRUE(Choice.NotOnCurrentLayer);
    EXPECT_TRUE(Choice.AddToComponentClass);
    EXPECT_TRUE(Choice.Fifth);

    // The rule check edits the caller's nine flags in place.
    Boolean Flags[ComponentCheckFlagCount] = {};
    // The flags all start false, so the true ones at both ends of the array, 0 and 8, were written
    // by the library.
    EXPECT_TRUE(Binding.RunChangeComponentRuleCheck(Flags));
    EXPECT_TRUE(Flags[0]);
    EXPECT_FALSE(Flags[1]);
    EXPECT_TRUE(Flags[8]);

    std::string Short = "x";
    TArc Designator, Comment;
    EXPECT_EQ(1, Binding.RunChangeComponentDialog(&Board, &Arc, &Designator, &Comment, Short));
    // The comment's handle is followed by the text, so both objects and the string arrive in the
    // order they were passed.
    EXPECT_NE(std::string::npos, State().Calls.back().find("," + std::to_string(api::HandleOf(&Comment)) + ",x)"));
}

// The library answers 42, while a binding without the library answers 0.
TEST_F(DialogLibrary, TheDoFileEditorIsBoundTheSameWay) { EXPECT_EQ(42, Binding.RunDoFileEditor()); }

}  // namespace
