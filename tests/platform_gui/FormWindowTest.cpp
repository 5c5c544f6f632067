// A form as the window system treats its window: resized and moved from outside, and the
// file chooser with its scripted stand-in.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

#include "platform/core/MessageBox.h"
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

using namespace platform;

namespace {

const bool Offscreen = [] {
    if (!std::getenv("TRAZELLE_DISPLAY_TESTS")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

}  // namespace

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

    W->resize(640, 480);  // as a user dragging the frame, or maximising, would
    Application().ProcessMessages();
    EXPECT_EQ(Form->Width(), 640);
    EXPECT_EQ(Form->Height(), 480);
    EXPECT_EQ(Area->BoundsRect(), (TRect{0, 30, 640, 460}));
    EXPECT_EQ(Bottom->BoundsRect(), (TRect{0, 460, 640, 480}));
    EXPECT_EQ(Edit->Width(), 540);

    W->move(50, 60);
    Application().ProcessMessages();
    EXPECT_EQ(Form->Left(), W->x());
    EXPECT_EQ(Form->Top(), W->y());
    Form->Hide();
}

TEST(FormWindow, TheFileChooserFiltersAndItsHeadlessPrompt) {
    EXPECT_EQ(FileDialogFilter("Boards (*.PcbDoc;*.pcb)|*.PcbDoc;*.pcb|All files (*)|*"),
              "Boards (*.PcbDoc *.pcb);;All files (*)");
    EXPECT_EQ(FileDialogFilter("Text|*.txt"), "Text (*.txt)");
    EXPECT_EQ(FileDialogFilter(""), "");

    const bool WasHeadless = Application().Headless();
    Application().SetHeadless(true);
    ResetMessageService();
    TComponentPtr<TOpenDialog> Dialog(TComponent::Create<TOpenDialog>(nullptr));
    Dialog->FileName = "C:\\start.PcbDoc";
    ScriptPromptAnswer(true, "  /tmp/board.PcbDoc ", "Open");
    EXPECT_TRUE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName, "/tmp/board.PcbDoc");
    ScriptPromptAnswer(false, {}, "Open");
    EXPECT_FALSE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName, "/tmp/board.PcbDoc");  // unchanged by a cancel
    ASSERT_EQ(MessageTranscript().size(), 2u);
    EXPECT_EQ(MessageTranscript()[0].Caption, "Open");
    ResetMessageService();
    Application().SetHeadless(WasHeadless);
}
