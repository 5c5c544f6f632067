// The main window's place and layout, offscreen: the size it opens at on the screen and the
// place it comes back to on the next start; with the demo board open, the layer tabs under the
// editor and the side panels' lists; the Processes menu greys out what this version lacks.
#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "host/HostWindow.h"
#include "platform/core/IniFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PaintHelpers.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Measuring the tabs' captions starts the font library, which keeps a few blocks to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

using namespace hosttest;
using namespace vexlor;
using trazelle::ComPtr;

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TRAZELLE_SETTINGS_DIR", Settings.Path.c_str(), 1);
        Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
        platform::ResetMessageService();
        platform::TApplication::EnsureGui();
        platform::Application().SetHeadless(true);
        Client = ComPtr<THostClient>(new THostClient());
        SetExportedClient(Client.Get());
    }
    void TearDown() override {
        if (Client) {
            Client->UnloadServers();
            Client->SetOutput(nullptr);
        }
        SetExportedClient(nullptr);
        Client = nullptr;
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }
    THostWindow* NewWindow() {
        auto* W = platform::TComponent::Create<THostWindow>(nullptr, *Client);
        Client->SetMainWindow(W->Handle());
        Client->SetOutput(W);
        return W;
    }
    void Close(THostWindow* W) {
        Client->UnloadServers();
        Client->SetOutput(nullptr);
        W->Free();
    }
    template <class T>
    static std::vector<T*> Find(platform::TWinControl& Root) {
        std::vector<T*> Found;
        Root.ForEachChild([&](platform::TControl& C) {
            if (auto* Hit = dynamic_cast<T*>(&C)) Found.push_back(Hit);
        });
        return Found;
    }

    TTempFolder Settings;
    ComPtr<THostClient> Client;
};

}  // namespace

TEST_F(MainWindow, OpensAtFourFifthsOfTheScreenCentredAndComesBackWhereItWasLeft) {
    const platform::TRect Area = platform::Screen().WorkAreaRect();
    THostWindow* W = NewWindow();
    EXPECT_NEAR(W->Width(), Area.Width() * 4 / 5, 1);
    EXPECT_NEAR(W->Height(), Area.Height() * 4 / 5, 1);
    EXPECT_NEAR(W->Left() - Area.Left, Area.Right - (W->Left() + W->Width()), 1);
    EXPECT_NEAR(W->Top() - Area.Top, Area.Bottom - (W->Top() + W->Height()), 1);
    // The process line and its button follow the window's width.
    EXPECT_LE(W->ProcessLine()->Left() + W->ProcessLine()->Width(), W->ClientWidth() - 72);

    // The user moves and sizes it; the next start opens it there.
    const platform::TRect Moved{Area.Left + 30, Area.Top + 20, Area.Left + 30 + 520, Area.Top + 20 + 410};
    W->SetBoundsRect(Moved);
    W->RememberPlace = true;
    Close(W);
    W = NewWindow();
    EXPECT_EQ(W->BoundsRect(), Moved);
    // A run that keeps no place (a picture) leaves the kept one alone.
    W->SetBounds(Area.Left, Area.Top, 600, 500);
    Close(W);
    W = NewWindow();
    EXPECT_EQ(W->BoundsRect(), Moved);
    Close(W);

    // A kept place that no longer fits the screen, or is no size at all, gives the default;
    // one partly off the screen is moved onto it.
    struct TCase {
        std::string Width, Height, Left;
        platform::TRect Expected;
    };
    const Integer DefaultW = Area.Width() * 4 / 5, DefaultH = Area.Height() * 4 / 5;
    const platform::TRect Default{Area.Left + (Area.Width() - DefaultW) / 2, Area.Top + (Area.Height() - DefaultH) / 2,
                                  0, 0};
    const TCase Cases[] = {
        {std::to_string(Area.Width() + 1), "400", "0", Default},
        {"100", "400", "0", Default},
        {"wide", "400", "0", Default},
        {"500", "400", std::to_string(Area.Right - 100),
         platform::TRect{Area.Right - 500, Area.Top + 20, Area.Right, Area.Top + 420}},
    };
    const std::string File = THostWindow::SettingsFile();
    for (const TCase& C : Cases) {
        platform::WritePrivateProfileString("MainWindow", "Width", C.Width, File);
        platform::WritePrivateProfileString("MainWindow", "Height", C.Height, File);
        platform::WritePrivateProfileString("MainWindow", "Left", C.Left, File);
        W = NewWindow();
        if (C.Expected.Right == 0) {
            EXPECT_EQ(W->Left(), C.Expected.Left) << C.Width;
            EXPECT_EQ(W->Width(), DefaultW) << C.Width;
        } else {
            EXPECT_EQ(W->BoundsRect(), C.Expected) << C.Left;
        }
        Close(W);
    }
}

TEST_F(MainWindow, TheDemoBoardsLayerTabsAndPanelListsShowWhole) {
    std::string Error;
    ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
    THostWindow* W = NewWindow();
    // A window of a wide screen, where the first panel has a column of its own.
    W->SetBounds(0, 0, 1280, 800);
    ASSERT_TRUE(
        Client->OpenFile(platform::FromPosixPath(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb"), Error))
        << Error;
    ASSERT_EQ(W->PanelPlaceCount(), 3);  // the navigator, the list panel and the inspector
    // The editor keeps most of the width; the panels fill the side area's height.
    EXPECT_GT(W->DocumentArea()->Width(), W->ClientWidth() / 2);
    for (Integer I = 0; I < W->PanelPlaceCount(); ++I) EXPECT_GT(W->PanelPlace(I)->Height(), 150) << I;

    // Each layer tab is wider than its caption, and no two overlap.
    const std::vector<platform::TTabSet*> Tabs = Find<platform::TTabSet>(*W->DocumentArea());
    ASSERT_EQ(Tabs.size(), 1u);
    platform::TTabSet& T = *Tabs[0];
    ASSERT_GE(T.Tabs().Count(), 4);
    Integer Right = 0, Shown = 0;
    for (Integer I = T.FirstIndex(); I < T.Tabs().Count(); ++I) {
        const platform::TRect R = T.TabRect(I);
        if (R.IsEmpty()) break;
        EXPECT_GT(R.Width(), platform::TextExtentIn(T.Font(), T.Tabs().Get(I)).cx) << T.Tabs().Get(I);
        EXPECT_GE(R.Left, Right) << T.Tabs().Get(I);
        Right = R.Right;
        ++Shown;
    }
    EXPECT_GE(Shown, 4);

    // The list panel shows many of the board's objects at once, and the navigator's lists
    // more than a row each.
    platform::TTreeList* List = nullptr;
    for (platform::TTreeList* L : Find<platform::TTreeList>(*W->PanelPlace(1)))
        if (L->Name() == "MainGrid") List = L;
    ASSERT_NE(List, nullptr);
    EXPECT_GT(List->Count(), 1000);
    EXPECT_GE(List->VisibleRowCount(), 8);
    Integer NavigatorLists = 0;
    for (platform::TTreeList* L : Find<platform::TTreeList>(*W->PanelPlace(0)))
        if (L->Visible() && L->Parent()->Visible()) {
            ++NavigatorLists;
            EXPECT_GE(L->VisibleRowCount(), 3) << L->Name();
        }
    EXPECT_EQ(NavigatorLists, 3);
    Close(W);
}

// A window too small to stack three panels with their lists shows them on pages, each at the
// side area's full height.
TEST_F(MainWindow, ASmallWindowShowsThePanelsOnPages) {
    std::string Error;
    ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
    THostWindow* W = NewWindow();
    W->SetBounds(0, 0, 800, 600);
    ASSERT_TRUE(
        Client->OpenFile(platform::FromPosixPath(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb"), Error))
        << Error;
    const std::vector<platform::TPageControl*> Pages = Find<platform::TPageControl>(*W->PanelArea());
    ASSERT_EQ(Pages.size(), 1u);
    platform::TPageControl& P = *Pages[0];
    ASSERT_EQ(P.PageCount(), 3);
    EXPECT_EQ(P.Pages(0)->Caption(), "Navigator");
    EXPECT_EQ(P.Pages(1)->Caption(), "List");
    EXPECT_EQ(P.ActivePageIndex(), 0);
    P.UserSelectPage(1);
    for (Integer I = 0; I < W->PanelPlaceCount(); ++I)
        EXPECT_GE(W->PanelPlace(I)->Height(), W->PanelArea()->Height() - 40) << I;
    platform::TTreeList* List = nullptr;
    for (platform::TTreeList* L : Find<platform::TTreeList>(*W->PanelPlace(1)))
        if (L->Name() == "MainGrid") List = L;
    ASSERT_NE(List, nullptr);
    EXPECT_GE(List->VisibleRowCount(), 8);
    Close(W);
}

TEST_F(MainWindow, TheProcessesMenuGreysOutWhatCannotRunNow) {
    std::string Error;
    ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
    THostWindow* W = NewWindow();
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;
    W->RebuildProcessMenu();
    std::vector<std::string> Enabled, Disabled;
    platform::TMenuItem* Processes = W->Menu->Items()->Find("Processes");
    ASSERT_NE(Processes, nullptr);
    for (Integer F = 0; F < Processes->Count(); ++F) {
        platform::TMenuItem* Family = Processes->Items(F);
        Family->Click();  // drops down: each process tells whether it may run
        for (Integer I = 0; I < Family->Count(); ++I)
            (Family->Items(I)->Enabled ? Enabled : Disabled).push_back(Family->Items(I)->Caption);
    }
    auto Has = [](const std::vector<std::string>& Names, const char* Name) {
        return std::find(Names.begin(), Names.end(), Name) != Names.end();
    };
    for (const char* Name : {"Zoom", "DesignRuleCheck", "RunQuery", "Export", "ShowConnections", "AutoRoute"})
        EXPECT_TRUE(Has(Enabled, Name)) << Name;
    // A new board has nothing to undo or redo.
    for (const char* Name : {"Undo", "Redo"}) EXPECT_TRUE(Has(Disabled, Name)) << Name;
    EXPECT_TRUE(Has(Enabled, "AlignComponents"));
    Close(W);
}
