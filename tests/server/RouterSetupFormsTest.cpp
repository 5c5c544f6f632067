// The autorouter's setup dialog and strategy editor: what a built-in strategy allows, the
// editor's pass list, what confirming and cancelling do to the board and the registry, and the
// AutoRoute actions that open the dialog.
#include "server/routerdialogs/RouterSetupForms.h"

#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "model/board/Boardobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"
#include "services/autoroute/RouterDialogServices.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "tests/autoroute/ScratchSettings.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using platform::TModalAnswer;

class TPostedMessages : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void AddMessage(const THostMessage& M) override { Texts.push_back(M.Text); }
    std::vector<std::string> Texts;
};

class TRecordingHost : public TModuleServices {
public:
    bool RunHostProcess(std::string_view Name, std::string_view Parameters, std::string& /*Reply*/) override {
        Ran.push_back(std::string(Name) + "|" + std::string(Parameters));
        return true;
    }
    std::vector<std::string> Ran;
};

class RouterSetupFormsTest : public ::testing::Test {
protected:
    RouterSetupFormsTest() {
        platform::ResetRegistry();
        autoroute::InstallStrategyUnit();
        Script().Reset();
    }
    ~RouterSetupFormsTest() override {
        Script().Reset();
        Board.reset();
        autoroute::ResetStrategyUnit();
        platform::ResetRegistry();
    }
    static platform::TModalScript& Script() { return platform::TModalScript::Instance(); }
    static std::vector<std::string> Rows(const platform::TTreeList& Grid) {
        std::vector<std::string> V;
        for (Integer I = 0; I < Grid.Count(); ++I) V.push_back(Grid.Items(I)->Values(0));
        return V;
    }
    static std::vector<std::string> Stored() {
        platform::TRegIniFile Registry(autoroute::StrategyRegistryKey);
        std::vector<std::string> Names;
        for (const std::string& Key : Registry.ReadSection(autoroute::StrategySection)) {
            TZeltaStrategy S(0);
            S.ReadParameters(Registry.ReadString(autoroute::StrategySection, Key, ""));
            Names.push_back(S.Name);
        }
        return Names;
    }
    // The editor's answer: the name typed, then OK.
    static TModalAnswer NameAndOK(const std::string& Name) {
        return {"ZeltaStrategySetup", {{"Edit_Name", Name}}, nullptr, "Button_OK"};
    }

    // the registry file lives there
    ScratchSettingsFolder Settings;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

TEST_F(RouterSetupFormsTest, ABuiltInStrategyIsChosenAndDuplicatedButNeverEditedOrRemoved) {
    TZeltaSetup F(nullptr, *Board, "Route All");
    EXPECT_EQ(F.Caption(), "Zelta Routing Strategies");
    EXPECT_EQ(F.Button_OK->Caption(), "Route All");
    EXPECT_EQ(Rows(*F.Grid_Strategies).size(), 7u);
    // the board's strategy (two signal layers: the two-layer default) is the focused row
    ASSERT_NE(F.FocusedStrategy(), nullptr);
    EXPECT_EQ(F.FocusedStrategy()->Name, "Default 2 Layer Board");
    EXPECT_FALSE(F.Button_Remove->Enabled());
    EXPECT_FALSE(F.Button_Edit->Enabled());
    EXPECT_TRUE(F.Button_Duplicate->Enabled());
    // pressed anyway (a double click, a script): no editor opens and nothing goes
    F.EditFocused();
    F.RemoveStrategy();
    EXPECT_TRUE(Script().Shown().empty());
    EXPECT_EQ(Rows(*F.Grid_Strategies).size(), 7u);

    // the duplicate: a new row, focused, that can be edited and removed
    Script().Answer(NameAndOK("Mine"));
    F.Button_Duplicate->Click();
    ASSERT_EQ(Script().Shown().size(), 1u);
    EXPECT_EQ(Script().Shown()[0].Value("Edit_Name"), "Default 2 Layer Board (Duplicate)");
    EXPECT_EQ(F.FocusedStrategy()->Name, "Mine");
    EXPECT_EQ(Rows(*F.Grid_Strategies).back(), "Mine");
    EXPECT_TRUE(F.Button_Edit->Enabled());
    EXPECT_TRUE(F.Button_Remove->Enabled());
    Script().Answer({"ZeltaStrategySetup", {{"Edit_Description", "for the bench"}}, nullptr, "Button_OK"});
    F.Button_Edit->Click();
    EXPECT_EQ(F.Grid_Strategies->FocusedNode()->Values(1), "for the bench");
    // a cancelled duplicate leaves nothing behind
    Script().Answer({"ZeltaStrategySetup", {}, nullptr, "Button_Cancel"});
    F.Button_Duplicate->Click();
    EXPECT_EQ(Rows(*F.Grid_Strategies).size(), 8u);
    F.Button_Remove->Click();
    EXPECT_EQ(Rows(*F.Grid_Strategies).size(), 7u);
    EXPECT_EQ(F.Strategies.Items.size(), 7u);

    // the design rules open from the host, the dialog stays
    TRecordingHost Host;
    InstallModuleServices(&Host);
    F.Button_Rules->Click();
    ResetModuleServices();
    EXPECT_EQ(Host.Ran, std::vector<std::string>{"PCB:EditRules|"});
    EXPECT_EQ(F.ModalResult(), platform::mrNone);
}

TEST_F(RouterSetupFormsTest, AUserStrategyNamedLikeABuiltInOneStaysAsItIs) {
    TZeltaSetup F(nullptr, *Board, "OK");
    Script().Answer(NameAndOK("via miser"));
    F.Button_Add->Click();
    EXPECT_EQ(F.FocusedStrategy()->Name, "Default 2 Layer Board");
    F.Grid_Strategies->SetFocusedNode(F.Grid_Strategies->Items(7));
    EXPECT_EQ(F.FocusedStrategy()->Name, "via miser");
    EXPECT_FALSE(F.Button_Edit->Enabled());
    EXPECT_FALSE(F.Button_Remove->Enabled());
    // and the editor would not rename it: its name and description cannot be typed into
    TZeltaStrategy& Twin = *F.FocusedStrategy();
    {
        TZeltaStrategySetup E(nullptr, Twin);
        EXPECT_FALSE(E.Edit_Name->Enabled());
        EXPECT_FALSE(E.Edit_Description->Enabled());
    }
    Script().Answer({"ZeltaStrategySetup", {{"Edit_Name", "Renamed"}}, nullptr, "Button_OK"});
    EXPECT_THROW(EditStrategy(Twin), platform::Exception);
    Script().Reset();
    Script().Answer({"ZeltaStrategySetup", {{"TrackBar_Vias", "250"}}, nullptr, "Button_OK"});
    EXPECT_TRUE(EditStrategy(Twin));
    EXPECT_EQ(Twin.Name, "via miser");
    EXPECT_EQ(Twin.ViaBias, 250);
}

TEST_F(RouterSetupFormsTest, TheEditorsPassList) {
    TZeltaStrategy S(6);  // Straighten, Smooth, Spread
    S.Name = "Clean";
    TZeltaStrategySetup E(nullptr, S);
    EXPECT_EQ(E.Caption(), "Zelta Strategy Editor");
    EXPECT_EQ(E.TrackBar_Vias->Min(), 80);
    EXPECT_EQ(E.TrackBar_Vias->Max(), 300);
    EXPECT_EQ(Rows(*E.Grid_AvailablePasses).size(), 12u);
    EXPECT_EQ(E.Grid_AvailablePasses->Items(11)->Values(1), "Smoother");
    EXPECT_EQ(Rows(*E.Grid_ActualPasses), (std::vector<std::string>{"Straighten", "Smooth", "Spread"}));
    // a pass goes in front of the focused row, or at the end without one; twice is allowed
    E.Grid_AvailablePasses->SetScriptValue("Smooth");
    E.Grid_ActualPasses->SetScriptValue("Spread");
    E.Button_Add->Click();
    E.Grid_ActualPasses->SetFocusedNode(nullptr);
    E.Button_Add->Click();
    EXPECT_EQ(Rows(*E.Grid_ActualPasses),
              (std::vector<std::string>{"Straighten", "Smooth", "Smooth", "Spread", "Smooth"}));
    E.Grid_ActualPasses->SetFocusedNode(E.Grid_ActualPasses->Items(0));
    E.Button_MoveDown->Click();
    E.Button_MoveDown->Click();
    E.Grid_ActualPasses->SetFocusedNode(E.Grid_ActualPasses->Items(3));
    E.Button_MoveDown->Click();  // after the last
    E.Button_MoveDown->Click();  // already last: stays
    E.Grid_ActualPasses->SetFocusedNode(E.Grid_ActualPasses->Items(0));
    E.Button_MoveUp->Click();  // already first: stays
    E.Grid_ActualPasses->SetFocusedNode(E.Grid_ActualPasses->Items(1));
    E.Button_Remove->Click();
    EXPECT_EQ(Rows(*E.Grid_ActualPasses), (std::vector<std::string>{"Smooth", "Straighten", "Smooth", "Spread"}));
    // nothing reaches the strategy before it is written back
    EXPECT_EQ(S.Passes.size(), 3u);
    E.TrackBar_Vias->SetPosition(120);
    E.Edit_Name->UserSetText("Cleaner");
    E.WriteBack();
    EXPECT_EQ(S.Name, "Cleaner");
    EXPECT_EQ(S.ViaBias, 120);
    EXPECT_EQ(S.Passes, (std::vector<std::string>{"Smooth", "Straighten", "Smooth", "Spread"}));

    // a cancelled editor changes nothing
    Script().Answer({"ZeltaStrategySetup", {{"Edit_Name", "Other"}}, nullptr, "Button_Cancel"});
    EXPECT_FALSE(EditStrategy(S));
    EXPECT_EQ(S.Name, "Cleaner");
}

TEST_F(RouterSetupFormsTest, CancelChangesNothingConfirmGivesTheBoardACopyAndStoresTheList) {
    TZeltaStrategy* Before = Board->GetAutorouterStrategy();
    ASSERT_NE(Before, nullptr);
    // duplicate, then cancel the dialog
    Script().Answer({"ZeltaSetup", {}, nullptr, "Button_Duplicate"});
    Script().Answer(NameAndOK("Mine"));
    Script().Answer({"ZeltaSetup", {}, nullptr, "Button_Cancel"});
    EXPECT_FALSE(ShowSetupDialog(*Board, "OK"));
    EXPECT_EQ(Board->GetAutorouterStrategy(), Before);
    EXPECT_EQ(Before->Name, "Default 2 Layer Board");
    EXPECT_TRUE(Stored().empty());

    // a built-in one is chosen, a duplicate made: the board routes with a copy of the chosen
    Script().Answer({"ZeltaSetup", {}, nullptr, "Button_Duplicate"});
    Script().Answer(NameAndOK("Mine"));
    Script().Answer({"ZeltaSetup", {{"Grid_Strategies", "Via Miser"}}, nullptr, "Button_OK"});
    EXPECT_TRUE(ShowSetupDialog(*Board, "Route All"));
    TZeltaStrategy* Chosen = Board->GetAutorouterStrategy();
    EXPECT_EQ(Chosen->Name, "Via Miser");
    EXPECT_EQ(Chosen->ViaBias, 300);
    EXPECT_EQ(Stored(), std::vector<std::string>{"Mine"});

    // the next dialog lists the stored one first and focuses the board's
    TZeltaSetup F(nullptr, *Board, "OK");
    EXPECT_EQ(Rows(*F.Grid_Strategies).front(), "Mine");
    EXPECT_EQ(F.FocusedStrategy()->Name, "Via Miser");
}

TEST_F(RouterSetupFormsTest, SetupAndStartOpenTheDialogAndCancelEndsStart) {
    InstallRouterDialogsUnit();
    TPostedMessages Messages;
    InstallMessageListServices(&Messages);
    std::string Caption;
    const auto Seen = [&Caption](platform::TCustomForm& Form) {
        Caption = static_cast<TZeltaSetup&>(Form).Button_OK->Caption();
    };
    Script().Answer({"ZeltaSetup", {{"Grid_Strategies", "Simple Cleanup"}}, Seen, "Button_Cancel"});
    autoroute::RunAutoRoute(*Board, autoroute::raStart, false, nullptr);
    EXPECT_EQ(Caption, "Route All");
    EXPECT_TRUE(Messages.Texts.empty());
    EXPECT_EQ(Board->GetAutorouterStrategy()->Name, "Default 2 Layer Board");

    Script().Answer({"ZeltaSetup", {{"Grid_Strategies", "Simple Cleanup"}}, Seen, "Button_OK"});
    autoroute::RunAutoRoute(*Board, autoroute::raSetup, false, nullptr);
    EXPECT_EQ(Caption, "OK");
    EXPECT_TRUE(Messages.Texts.empty());
    EXPECT_EQ(Board->GetAutorouterStrategy()->Name, "Simple Cleanup");
    EXPECT_EQ(autoroute::CurrentAutorouter, nullptr);
    ResetMessageListServices();
    ResetRouterDialogsUnit();
}

}  // namespace
}  // namespace trazelle::test
