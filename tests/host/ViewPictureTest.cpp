// What the user sees of the board view: the demo board and the demo library are opened in the
// main window, the board is fitted, and the window's picture is taken as the window system
// shows it. The board must lie whole in its view (not under its scroll bars) and fill it, with
// the top and bottom copper colours in it, also after the window was resized, and the
// library's view must show its footprint. The test
// program runs itself once on an X display (xvfb-run) and once on the offscreen platform; the
// part in the window is the InWindow case, which skips in an ordinary run.
#include "HostTestSupport.h"
#include "WindowSession.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace vexlor;
using namespace hosttest;

namespace {

const char* const ChildFlag = "VEXLOR_VIEW_PICTURES";

// The colours of a settings file without colour keys.
const QRgb Workspace = qRgb(115, 115, 115);
const QRgb TopCopper = qRgb(255, 0, 0);
const QRgb BottomCopper = qRgb(0, 0, 255);
const QRgb BoardArea = qRgb(0, 0, 0);

void Settle(int Rounds = 30) {
    for (int i = 0; i < Rounds; ++i) {
        platform::Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool WaitFor(const std::function<bool()>& Done) {
    for (int i = 0; i < 300 && !Done(); ++i) Settle(1);
    return Done();
}

platform::TControl* FindControl(platform::TControl& Root, const std::string& Name) {
    if (Root.Name() == Name) return &Root;
    if (auto* Parent = dynamic_cast<platform::TWinControl*>(&Root))
        for (platform::Integer i = 0; i < Parent->ControlCount(); ++i)
            if (platform::TControl* Found = FindControl(*Parent->Controls(i), Name)) return Found;
    return nullptr;
}

QWidget* WidgetOf(platform::TControl& Control) { return Control.Widget() ? Control.Widget()->W.data() : nullptr; }

// The window as the window system shows it (not painted again for the picture).
QImage WindowPicture(QWidget& Top) {
    Settle();
    return Top.screen()->grabWindow(Top.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

struct TViewMeasure {
    double Covered = 0;  // share of the view's pixels not in the workspace colour
    double SpanX = 0, SpanY = 0;  // extent of those pixels, as a share of the view's width and height
    int AreaWidth = 0, AreaHeight = 0;  // extent of the board area (inside the outline) in pixels
    int Top = 0, Bottom = 0;  // pixels in the top and bottom copper colours
};

// Measures the view's client area in the picture, without the scroll bars over its right and
// bottom edges.
TViewMeasure Measure(const QImage& Picture, platform::TControl& View, QWidget& Top) {
    QWidget* W = WidgetOf(View);
    EXPECT_NE(W, nullptr);
    if (!W) return {};
    const int Bar = W->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint Origin = W->mapTo(&Top, QPoint(0, 0));
    const QRect Area(Origin.x(), Origin.y(), W->width() - Bar, W->height() - Bar);
    EXPECT_TRUE(Picture.rect().contains(Area)) << Area.width() << "x" << Area.height();
    TViewMeasure M;
    long Covered = 0;
    int X1 = Area.right(), X2 = Area.left(), Y1 = Area.bottom(), Y2 = Area.top();
    int AX1 = X1, AX2 = X2, AY1 = Y1, AY2 = Y2;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X) {
            const QRgb C = Picture.pixel(X, Y) & 0xFFFFFF;
            if (C == (Workspace & 0xFFFFFF)) continue;
            ++Covered;
            X1 = std::min(X1, X), X2 = std::max(X2, X), Y1 = std::min(Y1, Y), Y2 = std::max(Y2, Y);
            M.Top += C == (TopCopper & 0xFFFFFF);
            M.Bottom += C == (BottomCopper & 0xFFFFFF);
            if (C == (BoardArea & 0xFFFFFF))
                AX1 = std::min(AX1, X), AX2 = std::max(AX2, X), AY1 = std::min(AY1, Y), AY2 = std::max(AY2, Y);
        }
    M.Covered = double(Covered) / (double(Area.width()) * Area.height());
    if (Covered > 0) {
        M.SpanX = double(X2 - X1 + 1) / Area.width();
        M.SpanY = double(Y2 - Y1 + 1) / Area.height();
    }
    if (AX2 >= AX1) M.AreaWidth = AX2 - AX1 + 1, M.AreaHeight = AY2 - AY1 + 1;
    return M;
}

void ExpectBoardFills(const TViewMeasure& M, const std::string& Where) {
    EXPECT_GE(M.Covered, 0.6) << Where;
    EXPECT_TRUE(M.SpanX >= 0.9 || M.SpanY >= 0.9) << Where << ": " << M.SpanX << " x " << M.SpanY;
    EXPECT_GT(M.Top, 0) << Where;
    EXPECT_GT(M.Bottom, 0) << Where;
}

}  // namespace

TEST(ViewPictures, InWindow) {
    const char* Folder = std::getenv(ChildFlag);
    if (!Folder || !*Folder) GTEST_SKIP() << "runs in a window, started by ViewPictures.Offscreen and OnAnXDisplay";
    const std::string Pictures = Folder;
    TWindowSession Session;
    ASSERT_TRUE(Session.Loaded) << Session.Error;
    THostClient* Client = Session.Client.Get();
    THostWindow* Window = Session.Window;
    std::string Error;
    // Without a display (the offscreen platform) the window gets its widgets only when asked.
    Window->HandleNeeded();
    QWidget* Top = WidgetOf(*Window);
    ASSERT_NE(Top, nullptr);
    Top->show();

    // The demo board's poured polygon is not poured again when it is opened.
    platform::ScriptMessageAnswer(platform::IDNO, "", "polygons?");
    const std::string Demo = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/";
    ASSERT_TRUE(Client->OpenFile(Demo + "Demo.pcb", Error)) << Error;
    auto Run = [&](const char* Process) {
        Window->ProcessLine()->SetText(Process);
        return Window->RunProcessLine();
    };
    ASSERT_TRUE(Run("PCB:Zoom|Action=Fit"));
    platform::TControl* View = FindControl(*Window->DocumentArea(), "BoardView");
    ASSERT_NE(View, nullptr);
    // The fitted board in the picture Name; then the board lies whole in its view: at half the
    // scale (zoomed out about the view's middle, where the pointer is put, the whole board lies
    // well inside) its board area has half the size, which a board cut by an edge or hidden
    // under a scroll bar has not. The board is fitted again afterwards.
    auto Fitted = [&](const std::string& Name) {
        QImage Picture = WindowPicture(*Top);
        Picture.save(QString::fromStdString(Pictures + "/" + Name + ".png"));
        const TViewMeasure M = Measure(Picture, *View, *Top);
        platform::POINT Middle{View->ClientWidth() / 2, View->ClientHeight() / 2};
        platform::ClientToScreen(dynamic_cast<platform::TWinControl&>(*View).Handle(), &Middle);
        platform::SetCursorPos(Middle.X, Middle.Y);
        EXPECT_TRUE(Run("PCB:Zoom|Action=Out"));
        Picture = WindowPicture(*Top);
        Picture.save(QString::fromStdString(Pictures + "/" + Name + "-half.png"));
        const TViewMeasure Half = Measure(Picture, *View, *Top);
        EXPECT_GT(Half.AreaWidth, 0) << Name;
        EXPECT_NEAR(M.AreaWidth, 2 * Half.AreaWidth, 3) << Name << ": the board's width is cut";
        EXPECT_NEAR(M.AreaHeight, 2 * Half.AreaHeight, 3) << Name << ": the board's height is cut";
        EXPECT_TRUE(Run("PCB:Zoom|Action=Fit"));
        return M;
    };
    // Both platforms give a 1600 x 1000 screen: the window opens at 80 % of it, with the
    // panels in two columns beside the board.
    EXPECT_EQ(Window->Width(), 1280);
    EXPECT_EQ(Window->Height(), 800);
    ExpectBoardFills(Fitted("board"), "board");

    // Other window sizes: the fitted board follows its view, also a tall and narrow one beside
    // the panels' pages (which a wide board fills only across).
    const struct {
        int Width, Height;
        bool Fills;
    } Sizes[] = {{1200, 800, true}, {640, 640, false}};
    for (const auto& Size : Sizes) {
        const std::string Name = "board-" + std::to_string(Size.Width) + "x" + std::to_string(Size.Height);
        Top->resize(Size.Width, Size.Height);
        ASSERT_TRUE(WaitFor([&] { return Window->Width() == Size.Width && Window->Height() == Size.Height; }));
        const TViewMeasure M = Fitted(Name);
        if (Size.Fills) ExpectBoardFills(M, Name);
        EXPECT_TRUE(M.SpanX >= 0.98 || M.SpanY >= 0.98) << Name << ": " << M.SpanX << " x " << M.SpanY;
    }

    // The library opens on its first footprint, fitted.
    ASSERT_TRUE(Client->OpenFile(Demo + "Demo.lib", Error)) << Error;
    platform::TControl* LibraryView = FindControl(*Window->DocumentArea(), "BoardView");
    ASSERT_NE(LibraryView, nullptr);
    ASSERT_NE(LibraryView, View);
    const QImage Picture = WindowPicture(*Top);
    Picture.save(QString::fromStdString(Pictures + "/library.png"));
    const TViewMeasure Footprint = Measure(Picture, *LibraryView, *Top);
    EXPECT_GE(Footprint.Covered, 0.05);
    EXPECT_TRUE(Footprint.SpanX >= 0.5 || Footprint.SpanY >= 0.5) << Footprint.SpanX << " x " << Footprint.SpanY;
    platform::ClearMessageScript();
}

namespace {

// Runs the InWindow case on a platform (Prefix starts the program there) and checks its output.
void RunInWindow(const char* Platform, const std::function<std::string(const std::string& Screen)>& Prefix) {
    TTempFolder T;
    const std::string Suppressions =
        T.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libxcb\n");
    // The offscreen platform's screen, as large as the X display's.
    const std::string Screen =
        T.Write("screen.json",
                R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96}]})");
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string Pictures = std::string(TRAZELLE_PICTURE_DIR) + "/window-" + Platform;
    std::filesystem::create_directories(Pictures);
    const TRun R =
        RunProgram(Self, {"--gtest_filter=ViewPictures.InWindow"},
                   std::string("env XDG_RUNTIME_DIR=") + Quote(T.Path) + " " + ChildFlag + "=" + Quote(Pictures) +
                       " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " + Prefix(Screen));
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("[  PASSED  ] 1 test"), std::string::npos) << R.Output;
    for (const char* Warning : {"Paint device returned engine == 0", "Recursive repaint detected"})
        EXPECT_EQ(R.Output.find(Warning), std::string::npos) << Warning << "\n" << R.Output;
}

}  // namespace

TEST(ViewPictures, Offscreen) {
    RunInWindow("offscreen", [](const std::string& Screen) {
        return "env QT_QPA_PLATFORM=offscreen:configfile=" + Quote(Screen) + " ";
    });
}

TEST(ViewPictures, OnAnXDisplay) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "no X server: xvfb-run is not installed";
#else
    RunInWindow("xcb", [](const std::string&) {
        return std::string("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY ") + Quote(VEXLOR_XVFB_RUN) +
               " -a -s '-screen 0 1600x1000x24' ";
    });
#endif
}
