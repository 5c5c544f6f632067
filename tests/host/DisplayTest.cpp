// The main window on a real display (Xvfb): the window system resizes it, the Documents menu
// drops down, and pictures of both are saved. The test program runs itself under xvfb-run
// for this; the part on the display is the OnDisplay case, which skips in an ordinary run.
#include "HostTestSupport.h"
#include "WindowSession.h"
#include "host/HostClient.h"
#include "host/HostWindow.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Application.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace vexlor;
using namespace hosttest;

namespace {

const char* const ChildFlag = "VEXLOR_ON_DISPLAY";

// Lets the display and the window system answer until Done holds (at most two seconds).
bool WaitFor(const std::function<bool()>& Done) {
    for (int i = 0; i < 200; ++i) {
        platform::Application().ProcessMessages();
        if (Done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Done();
}

QWidget* TopWindowTitled(const QString& Title) {
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible() && W->windowTitle() == Title) return W;
    return nullptr;
}

}  // namespace

TEST(HostOnDisplay, TheWindowFollowsTheWindowSystemAndItsDocumentsMenuDropsDown) {
    const char* Folder = std::getenv(ChildFlag);
    if (!Folder || !*Folder) GTEST_SKIP() << "runs on a display, started by EndToEnd.TheMainWindowOnADisplay";
    const std::string Pictures = Folder;
    TWindowSession Session;
    ASSERT_TRUE(Session.Loaded) << Session.Error;
    ASSERT_FALSE(platform::Application().Headless());
    THostClient* Client = Session.Client.Get();
    THostWindow* Window = Session.Window;
    std::string Error;
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;
    ASSERT_TRUE(Client->NewDocument("PCBLIB", Error)) << Error;
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;

    QWidget* Top = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (Top = TopWindowTitled("Vexlor - (new PCB)")) != nullptr; }));
    const int W0 = Window->DocumentArea()->Width(), H0 = Window->DocumentArea()->Height();
    const int Line0 = Window->ProcessLine()->Width();
    // The board document's side panels (the navigator) stand at the right of its main view.
    ASSERT_TRUE(Window->PanelArea()->Visible());
    const int Side = Window->ClientWidth() - W0;
    EXPECT_EQ(Side, Window->PanelArea()->Width() + 4);
    EXPECT_EQ(Window->PanelArea()->Left(), W0 + 4);
    SaveControlImage(*Window, Pictures + "/window.png");

    // The window system makes the window smaller, as a user dragging its corner would.
    const int NewWidth = Window->Width() - 340, NewHeight = Window->Height() - 220;
    Top->resize(NewWidth, NewHeight);
    ASSERT_TRUE(WaitFor([&] { return Window->Width() == NewWidth && Window->Height() == NewHeight; }))
        << Window->Width() << "x" << Window->Height();
    EXPECT_EQ(Window->DocumentArea()->Width(), NewWidth - Side);
    EXPECT_EQ(Window->DocumentArea()->Height(), H0 - 220);
    EXPECT_EQ(Window->ProcessLine()->Width(), Line0 - 340);  // anchored to both sides
    EXPECT_EQ(Window->StatusBar()->Parent()->Width(), NewWidth);
    EXPECT_EQ(Window->StatusBar()->Parent()->Top() + Window->StatusBar()->Parent()->Height(), Window->ClientHeight());
    SaveControlImage(*Window, Pictures + "/resized.png");

    // The Documents menu drops down with the three documents, the focused one marked.
    auto* Bar = Top->findChild<QMenuBar*>();
    ASSERT_NE(Bar, nullptr);
    QMenu* Documents = nullptr;
    for (QAction* A : Bar->actions())
        if (A->text() == "&Documents") Documents = A->menu();
    ASSERT_NE(Documents, nullptr);
    Bar->setActiveAction(Documents->menuAction());
    ASSERT_TRUE(WaitFor([&] { return Documents->isVisible() && Documents->actions().size() == 3; }));
    QStringList Texts;
    for (QAction* A : Documents->actions()) Texts << A->text() + (A->isChecked() ? "*" : "");
    EXPECT_EQ(Texts, (QStringList{"(new PCB)", "(new PCBLIB)", "(new PCB)*"}));
    WaitFor([] { return false; });  // let it paint
    Top->screen()->grabWindow(0).save(QString::fromStdString(Pictures + "/documents-menu.png"));

    // Choosing the library focuses it.
    Documents->actions()[1]->trigger();
    ASSERT_TRUE(WaitFor([&] { return Window->Caption() == "Vexlor - (new PCBLIB)"; })) << Window->Caption();
    Documents->hide();

    // A message box shows centred on the main window, wherever the window system put it.
    Top->move(180, 120);
    ASSERT_TRUE(WaitFor([&] { return Window->Left() == Top->x() && Window->Top() == Top->y(); }));
    InstallBoxPresenters();
    QRect Box;
    QTimer::singleShot(300, [&Box] {
        if (QWidget* W = TopWindowTitled("Vexlor Warning")) {
            Box = W->geometry();
            W->close();
        }
    });
    platform::MessageBox(Window->Handle(), "Centred?", "Vexlor Warning", platform::MB_OK | platform::MB_ICONWARNING);
    RemoveBoxPresenters();
    ASSERT_FALSE(Box.isEmpty());
    const QRect Main = Top->frameGeometry();
    EXPECT_LE(std::abs(Box.center().x() - Main.center().x()), 30) << Box.center().x() << " " << Main.center().x();
    EXPECT_LE(std::abs(Box.center().y() - Main.center().y()), 30) << Box.center().y() << " " << Main.center().y();
}

TEST(EndToEnd, TheMainWindowOnADisplay) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    TTempFolder T;
    const char* Keep = std::getenv("VEXLOR_KEEP_SCREENSHOTS");
    const std::string Pictures = Keep && *Keep ? Keep : T.Path;
    std::filesystem::create_directories(Pictures);
    const std::string Suppressions =
        T.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libxcb\n");
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    const TRun R =
        RunProgram(Self, {"--gtest_filter=HostOnDisplay.*"},
                   std::string("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=") + Quote(T.Path) + " " +
                       ChildFlag + "=" + Quote(Pictures) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
                       Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1200x24' ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("[  PASSED  ] 1 test"), std::string::npos) << R.Output;
    for (const char* Name : {"window.png", "resized.png", "documents-menu.png"}) {
        platform::HBITMAP Bitmap = platform::LoadPng(Pictures + "/" + Name);
        EXPECT_NE(Bitmap, platform::HBITMAP{}) << Name;
        if (Bitmap != platform::HBITMAP{}) platform::DeleteObject(Bitmap);
    }
#endif
}
