// The netlist manager on the demo board.
#include "server/classdialogs/NetlistManager.h"

#include "ModuleDialogFixture.h"
#include "platform/core/Messages.h"
#include "platform/gui/StdCtrls.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using NetlistManagerTest = ModuleDialogTest;

Integer NetCount(const TBoard& Board) {
    Integer N = 0;
    Board.ForEachNet([&](TPrimitive*) { ++N; });
    return N;
}

TEST_F(NetlistManagerTest, ListsFilterAndDeleteKeepASelection) {
    AddClass(ckNetClass, "ZedRails");
    AddClass(ckNetClass, "zedsupply");
    AddClass(ckNetClass, "Signals");
    TNetlistManager Form(nullptr, *Board);
    Form.FillClasses();
    const Integer All = Form.List_Classes->Count();
    EXPECT_GE(All, 4);  // with the system class of all nets
    Form.Edit_ClassFilter->SetText("zed*");
    ASSERT_EQ(Form.List_Classes->Count(), 2);
    // Deleting the last class listed selects the new last one.
    Form.List_Classes->SetItemIndex(1);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm", "Delete Net Class");
    Form.ClassDelete();
    ASSERT_EQ(Form.List_Classes->Count(), 1);
    EXPECT_EQ(Form.List_Classes->ItemIndex(), 0);
    // Delete in the class list asks to delete the selected net, not the class.
    Form.Edit_ClassFilter->SetText("*");
    for (Integer I = 0; I < Form.List_Classes->Count(); ++I)
        if (Form.SelectedClass() == nullptr || !Form.SelectedClass()->SuperClass) Form.List_Classes->SetItemIndex(I);
    Form.FillNets();
    ASSERT_GT(Form.List_Nets->Count(), 0);
    Form.List_Nets->SetItemIndex(0);
    Form.FillPins();
    EXPECT_GT(Form.List_Pins->Count(), 0);
    const Integer Nets = NetCount(*Board);
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
    std::uint16_t Key = platform::VK_DELETE;
    Form.List_Classes->OnKeyDown(Form.List_Classes, Key, 0);
    const auto Transcript = platform::MessageTranscript();
    EXPECT_EQ(Transcript.back().Text.rfind("Delete Net : ", 0), 0u);
    EXPECT_EQ(NetCount(*Board), Nets);
    // A net added and cancelled leaves the board as it was.
    TModalScript::Instance().Answer({.Form = "EditNet", .Button = "Button_Cancel"});
    Form.NetAdd();
    EXPECT_EQ(NetCount(*Board), Nets);
    EXPECT_EQ(Board->FindNetByName("NewNet"), nullptr);
}

}  // namespace
}  // namespace setup_test
