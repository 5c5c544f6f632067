// The magnifier: the glass over an overview panel follows the view's cursor, scrolls its
// picture on small moves, changes its scale with Page Up and Page Down and hands its factor
// back.
#include "panels/Magnifier.h"

#include "ScriptedSteps.h"
#include "editing/MagnifierProcess.h"
#include "model/primitives/Trackobj.h"
#include "panels/Form_PcbNavigator.h"
#include "platform/core/Cursor.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"
#include "platform/gui/StdCtrls.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace trazelle;
using namespace editing_test;

TEST(MagnifierScale, StepsDoubleAndHalveWithinThePainterLimits) {
    struct TCase {
        bool Up;
        double From, To;
        bool Changed;
    } const Cases[] = {{true, 0.02, 0.032, true},  {true, 0.032, 0.032, false}, {true, 0.004, 0.008, true},
                       {false, 6e-7, 4e-7, true},  {false, 1e-6, 5e-7, true},   {false, 4e-7, 4e-7, false},
                       {false, 0.008, 0.004, true}};
    for (const TCase& C : Cases) {
        double S = C.From;
        EXPECT_EQ(C.Up ? MagnifierScaleUp(S) : MagnifierScaleDown(S), C.Changed) << C.From;
        EXPECT_DOUBLE_EQ(S, C.To) << C.From;
    }
}

class MagnifierTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        InstallMagnifierProcess();
        Overview = platform::TComponent::Create<platform::TPanel>(nullptr);
        Overview->SetBounds(0, 0, 120, 100);
        Overview->SetColor(platform::clBlack);
        auto* T = new TTrack();
        T->X1 = C0 - 500000, T->Y1 = C0, T->X2 = C0 + 500000, T->Y2 = C0, T->Width = 10000, T->Layer = eTopLayer;
        Board->AddPrimitive(T);
        platform::ClearMessageTranscript();
    }
    void TearDown() override {
        delete Overview;
        ResetMagnifierProcess();
        StepFixture::TearDown();
    }
    static constexpr Coord C0 = 1000000;
    platform::TPanel* Overview = nullptr;
};

TEST_F(MagnifierTest, TheGlassFollowsTheCursorScrollingOnSmallMovesAndRedrawingOnJumps) {
    Start(At(0, 0));
    TPCBViewMagnifier Glass(Overview, View, 2.0, Board.get());
    EXPECT_DOUBLE_EQ(Glass.MagnifierScale(), 0.002);
    Integer Full = 0, Strips = 0;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // The first event draws it all; then 2 mil is 40 glass pixels: scrolled. 15 mil is 300:
    // drawn again.
    MoveTo(At(1 * Mil, 0));
    MoveTo(At(3 * Mil, 0));
    Input.Steps.push_back([&] {
        Full = Glass.FullDraws(), Strips = Glass.StripDraws();
        Glass.MagnifiedWindow(X1, Y1, X2, Y2);
        EXPECT_EQ(platform::CursorId(platform::GetCursor()), BirdsEyeCursor());
    });
    MoveTo(At(-15 * Mil, 0));
    Press(platform::VK_PRIOR);
    // The glass as it shows at twice the view's scale, saved under the build folder.
    Input.Steps.push_back([&] {
        std::filesystem::create_directories(TRAZELLE_PICTURE_DIR);
        const platform::HBITMAP Picture = Glass.PaintToBitmap();
        platform::SavePng(Picture, std::string(TRAZELLE_PICTURE_DIR) + "/magnifier.png");
        platform::DeleteObject(Picture);
    });
    Press(platform::VK_RETURN);
    EXPECT_TRUE(Glass.Run());
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Glass.Running());
    EXPECT_GE(Full, 1);
    EXPECT_EQ(Strips, 1);
    // The window is the glass's client (500 units a pixel) centred on the cursor.
    EXPECT_EQ((X1 + X2) / 2, C0 + 3 * Mil);
    EXPECT_EQ(X2 - X1, Glass.ClientWidth() / 2 * 2 * 500);
    EXPECT_EQ(Y2 - Y1, Glass.ClientHeight() / 2 * 2 * 500);
    // The jump redrew it all, and Page Up doubled the scale (and drew again).
    EXPECT_GE(Glass.FullDraws(), Full + 2);
    EXPECT_EQ(Glass.StripDraws(), 1);
    EXPECT_DOUBLE_EQ(Glass.MagnifierScale(), 0.004);
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_ARROW);
}

TEST_F(MagnifierTest, PageUpAtTheLimitBeepsAndTheFactorComesBackRelativeToTheView) {
    Start(At(0, 0));
    double Factor = 2.0;
    Press(platform::VK_PRIOR);
    Press(platform::VK_RETURN);
    EXPECT_TRUE(RunMagnifier(Overview, Board.get(), View, Factor));
    EXPECT_DOUBLE_EQ(Factor, 4.0);
    EXPECT_EQ(Overview->ControlCount(), 0);  // the overview shows again

    // From a factor past the painter's limit the glass starts at 0.032: Page Up only beeps.
    Factor = 100.0;
    Press(platform::VK_PRIOR);
    Press(platform::VK_ESCAPE);
    EXPECT_TRUE(RunMagnifier(Overview, Board.get(), View, Factor));
    EXPECT_DOUBLE_EQ(Factor, 32.0);
    bool Beeped = false;
    for (const auto& E : platform::MessageTranscript()) Beeped |= E.Kind == platform::TTranscriptKind::Beep;
    EXPECT_TRUE(Beeped);

    // Without the editing unit the magnifier does not run and the factor stays.
    ResetMagnifierProcess();
    EXPECT_FALSE(RunMagnifier(Overview, Board.get(), View, Factor));
    EXPECT_DOUBLE_EQ(Factor, 32.0);
}

TEST_F(MagnifierTest, NearTheExtentTheWindowIsClamped) {
    TPCBViewMagnifier Glass(Overview, View, 2.0, Board.get());
    Glass.CentreOn(-999990000, 999990000);
    Coord X1, Y1, X2, Y2;
    Glass.MagnifiedWindow(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -999990000);
    EXPECT_EQ(Y2, 999990000);
    EXPECT_EQ(X2, -999990000 + Glass.ClientWidth() * 500 / 2);
    EXPECT_EQ(Y1, 999990000 - Glass.ClientHeight() * 500 / 2);
}

TEST_F(MagnifierTest, TheNavigatorsButtonRunsTheGlassAndKeepsTheFactor) {
    // The navigator keeps its settings: in a folder of the test's own.
    const std::filesystem::path Settings =
        std::filesystem::temp_directory_path() / ("trazelle-magnifier-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Settings);
    setenv("TRAZELLE_SETTINGS_DIR", Settings.c_str(), 1);
    auto* Navigator = platform::TComponent::Create<TPCBNavigator>(nullptr, Board.get());
    Navigator->AttachMainView(Frame);
    Start(At(0, 0));
    Press(platform::VK_NEXT);
    Press(platform::VK_RETURN);
    Navigator->MagnifyButton()->Click();
    EXPECT_TRUE(Idle());
    EXPECT_DOUBLE_EQ(Navigator->MagnifyFactor, 1.0);
    Navigator->AttachMainView(nullptr);
    delete Navigator;
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::filesystem::remove_all(Settings);
}
