// A form as the window system treats its window: resized and moved from outside, and the
// file chooser with its scripted stand-in.
#include "platform/core/MessageBox.h"
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Runs while the file's statics are set up, ahead of the tests, so the platform name is in the
// environment before EnsureGui starts Qt. The final 0 makes setenv keep a value that is already
// there.
const bool Offscreen = [] {
    if (!std::getenv("TRAZELLE_DISPLAY_TESTS")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

}  // namespace

// The expected numbers follow from the docking. The top panel takes 30 rows and the bottom one 20,
// so the client panel spans 30 to 280 at height 300 and 30 to 460 at height 480. The edit is
// anchored left and right and keeps its margins: 400 - 8 - 300 leaves 92 on the right, so a width
// of 640 gives 640 - 8 - 92 = 540.
TEST(FormWindow, AWindowResizedFromOutsideLaysOutItsAlignedAndAnchoredControls) {
    TApplication::EnsureGui();
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->SetBounds(10, 20, 400, 300);
    auto* Top = new TPanel(Form.get());
    Top->SetHeight(30);
    Top->SetAlign(TAlign::alTop);
    Top->SetParent(Form.get());
    auto* Edit = new TEdit(Form.get());
    Edit->SetBounds(8, 4, 300, 22);
    Edit->Anchors = akLeft | akTop | akRight;
    Edit->SetParent(Top);
    auto* Bottom = new TPanel(Form.get());
    Bottom->SetHeight(20);
    Bottom->SetAlign(TAlign::alBottom);
    Bottom->SetParent(Form.get());
    auto* Area = new TPanel(Form.get());
    Area->SetAlign(TAlign::alClient);
    Area->SetParent(Form.get());
    Form->HandleNeeded();
    Form->Show();
    ASSERT_NE(Form->Widget(), nullptr);
    QWidget* W = Form->Widget()->W;
    ASSERT_TRUE(W->isWindow());
    EXPECT_EQ(Area->BoundsRect(), (TRect{0, 30, 400, 280}));

    // Going through the widget bypasses SetBounds, so the form can learn the new size only from
    // the events that ProcessMessages delivers.
    W->resize(640, 480);  // as a user dragging the frame, or maximising, would
    Application().ProcessMessages();
    EXPECT_EQ(Form->Width(), 640);
    EXPECT_EQ(Form->Height(), 480);
    EXPECT_EQ(Area->BoundsRect(), (TRect{0, 30, 640, 460}));
    EXPECT_EQ(Bottom->BoundsRect(), (TRect{0, 460, 640, 480}));
    EXPECT_EQ(Edit->Width(), 540);

    W->move(50, 60);
    Application().ProcessMessages();
    // Compared with what the widget reports, not with 50 and 60, so the check holds even if the
    // window system puts the window elsewhere.
    EXPECT_EQ(Form->Left(), W->x());
    EXPECT_EQ(Form->Top(), W->y());
    Form->Hide();
}

TEST(FormWindow, TheFileChooserFiltersAndItsHeadlessPrompt) {
    // The filter comes as label and pattern pairs split by bars and leaves as Qt entries split by
    // double semicolons. A pattern list already in the label is replaced, not repeated.
    EXPECT_EQ(FileDialogFilter("Boards (*.PcbDoc;*.pcb)|*.PcbDoc;*.pcb|All files (*)|*"),
              "Boards (*.PcbDoc *.pcb);;All files (*)");
    EXPECT_EQ(FileDialogFilter("Text|*.txt"), "Text (*.txt)");
    EXPECT_EQ(FileDialogFilter(""), "");

    // The headless mode belongs to the application and outlives this test, so it is saved here and
    // put back at the end.
    const bool WasHeadless = Application().Headless();
    Application().SetHeadless(true);
    ResetMessageService();
    TComponentPtr<TOpenDialog> Dialog(TComponent::Create<TOpenDialog>(nullptr));
    Dialog->FileName = "C:\\start.PcbDoc";
    // The answer has to be queued before Execute asks for it. Its outer spaces are missing from
    // the resulting FileName.
    ScriptPromptAnswer(true, "  /tmp/board.PcbDoc ", "Open");
    EXPECT_TRUE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName, "/tmp/board.PcbDoc");
    ScriptPromptAnswer(false, {}, "Open");
    EXPECT_FALSE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName, "/tmp/board.PcbDoc");  // unchanged by a cancel
    // An assertion, because the next line indexes the transcript. The cancelled prompt counts as
    // well.
    ASSERT_EQ(MessageTranscript().size(), 2u);
    EXPECT_EQ(MessageTranscript()[0].Caption, "Open");
    ResetMessageService();
    Application().SetHeadless(WasHeadless);
}

namespace {
// A self-painting control with both window scroll bars that keeps the scroll messages it gets.
class TScrolledControl : public TCustomControl {
public:
    explicit TScrolledControl(TComponent* AOwner) : TCustomControl(AOwner) { SetWindowScrollBars(true, true); }
    // Keeps a scroll message as direction, action code and position: "V5/16000" is WM_VSCROLL with
    // low word 5 (SB_THUMBTRACK) and high word 16000. These messages end here; the others go on to
    // the base class.
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override {
        if (Message == WM_HSCROLL || Message == WM_VSCROLL) {
            Got.push_back((Message == WM_HSCROLL ? "H" : "V") + std::to_string(LOWORD(WParam)) + "/" +
                          std::to_string(HIWORD(WParam)));
            return 0;
        }
        return TCustomControl::WndProc(Message, WParam, LParam);
    }
    std::vector<std::string> Got;
};
}  // namespace

TEST(FormWindow, WindowScrollBarsShowTheirStateAndSendTheUsersActions) {
    TApplication::EnsureGui();
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->SetBounds(10, 20, 400, 300);
    auto* View = new TScrolledControl(Form.get());
    View->SetAlign(TAlign::alClient);
    View->SetParent(Form.get());
    auto* Plain = new TScrolledControl(Form.get());
    Plain->SetWindowScrollBars(false, false);
    Plain->SetParent(Form.get());
    // The bars on the screen take their room off the client area, and the control hears of it.
    Integer SeenWidth = -1, SeenHeight = -1;
    View->OnResize = [&](TObject*) { SeenWidth = View->ClientWidth(), SeenHeight = View->ClientHeight(); };
    Form->HandleNeeded();
    Form->Show();
    const int Thick = View->Widget()->W->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(SeenWidth, View->Width() - Thick);
    EXPECT_EQ(SeenHeight, View->Height() - Thick);
    EXPECT_EQ(Plain->ClientWidth(), Plain->Width());
    const HWND Window = View->Handle();
    EXPECT_TRUE(SetScrollRange(Window, SB_HORZ, 0, 32000, TRUE));
    EXPECT_TRUE(SetScrollRange(Window, SB_VERT, 0, 32000, TRUE));
    // SetScrollPos returns the previous position, hence 0, while the new one stops at the upper
    // limit.
    EXPECT_EQ(SetScrollPos(Window, SB_VERT, 40000, TRUE), 0);
    EXPECT_EQ(GetScrollPos(Window, SB_VERT), 32000) << "clamped into the range";
    EXPECT_FALSE(SetScrollRange(Plain->Handle(), SB_HORZ, 0, 10, TRUE)) << "a window without scroll bars";
    EXPECT_FALSE(SetScrollRange(Window, 7, 0, 10, TRUE));

    const auto Bars = View->Widget()->W->findChildren<QScrollBar*>();
    ASSERT_EQ(Bars.size(), 2);
    EXPECT_TRUE(Plain->Widget()->W->findChildren<QScrollBar*>().isEmpty());
    // Each bar owes exactly two messages: the arrow step as action 1 and the drag as action 5 with
    // the thumb's position. Letting go of the thumb adds none.
    for (QScrollBar* Bar : Bars) {
        EXPECT_TRUE(Bar->isVisible());
        EXPECT_EQ(Bar->maximum(), 32000);
        // As the user clicking the arrow and dragging the thumb.
        Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        Bar->setSliderDown(true);
        Bar->setSliderPosition(16000);
        Bar->setSliderDown(false);
    }
    Application().ProcessMessages();
    std::vector<std::string> Got = View->Got;
    // Sorted so that the result does not depend on the order in which findChildren lists the bars.
    std::sort(Got.begin(), Got.end());
    EXPECT_EQ(Got, (std::vector<std::string>{"H1/0", "H5/16000", "V1/0", "V5/16000"}));
    // Dropping the horizontal bar gives its height back, and SeenHeight changes only if OnResize
    // fires again.
    View->SetWindowScrollBars(false, true);
    EXPECT_EQ(SeenHeight, View->Height());
    EXPECT_EQ(SeenWidth, View->Width() - Thick);
    // The handler writes to locals that are destroyed before Form, so it is taken off first.
    View->OnResize = nullptr;
    Form->Hide();
}
