/*
 * Builds one dialog with the flat controls on it, paints the whole of it into a PNG file in the
 * working directory, and checks that the file has content. The dialog's constructor makes, places
 * and fills each control, so the test only has to create it, save the picture and read a few
 * values back. Those last checks show that list order and spin value are still right after
 * painting.
 */
#include "platform/gui/Forms.h"
#include "platform/gui/Png.h"
#include "server/MarvekStdCtrls.h"
#include "server/XPButton.h"
#include "server/XPCombo.h"
#include "server/XPEdits.h"
#include "server/XPLists.h"
#include "server/XPOutbar.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

using namespace trazelle;
namespace pf = platform;

namespace {

// Set before main runs, so the dialog can be painted on a machine without a display. A platform
// that is already set in the environment wins.
const bool OffscreenScreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// A dialog holding every flat control, laid out as the rule and pad dialogs place them.
class TFlatControlsDialog : public pf::TForm {
public:
    explicit TFlatControlsDialog(pf::TComponent* AOwner) : TForm(AOwner) {
        SetName("FlatControls");
        SetCaption("Flat Controls");
        SetBounds(0, 0, 560, 330);
        // Names, parents and sizes a new control and returns it with its own type, so that type's
        // setters can be called on the result. The dialog owns every control through the
        // constructor argument, while Parent decides where it is shown and what its position is
        // relative to.
        auto Place = [this](auto* C, pf::TWinControl* Parent, const char* Name, Integer L, Integer T, Integer W,
                            Integer H) {
            C->SetName(Name);
            C->SetParent(Parent);
            C->SetBounds(L, T, W, H);
            return C;
        };
        auto* Bottom = Place(new TXPGradientPanel(this), this, "Panel_Bottom", 0, 290, 560, 40);
        Bottom->SetBeginColor(pf::cl3DDkShadow);
        Bottom->SetEndColor(pf::clBtnFace);
        auto* Ok = Place(new TXPButton(this), Bottom, "Button_OK", 380, 8, 80, 24);
        Ok->SetCaption("OK");
        auto* Down = Place(new TXPButton(this), Bottom, "Button_Latched", 470, 8, 80, 24);
        Down->SetCaption("Latched");
        // Allows the latched state before it is switched on in the next line.
        Down->CanBeDown = true;
        Down->SetDown(true);

        auto* Edit = Place(new TXPEdit(this), this, "Edit_Width", 10, 10, 150, 21);
        Edit->SetTransparent(false);
        Edit->SetText("10mil");
        // Selects "10", so the picture also shows a selection.
        Edit->SetSelection(0, 2);
        auto* Spin = Place(new TXPSpinEdit(this), this, "Spin_Count", 10, 40, 150, 21);
        Spin->SetTransparent(false);
        // The range is set first, so that 42 lies inside it when the value arrives.
        Spin->MaxValue = 100;
        Spin->SetValue(42);
        auto* UpDown = Place(new TXPUpDown(this), this, "UpDown", 170, 40, 32, 16);
        UpDown->SetKind(TXPUpDownKind::udkHorizontal);
        auto* Combo = Place(new TXPComboBox(this), this, "Combo_Layer", 10, 70, 150, 21);
        Combo->SetTransparent(false);
        for (const char* S : {"TopLayer", "BottomLayer", "Mechanical1"}) Combo->Items().Add(S);
        Combo->SetItemIndex(0);

        auto* List = Place(new TXPListBox(this), this, "List_Nets", 10, 100, 150, 110);
        List->SetSorted(true);
        for (const char* S : {"Net10", "Net2", "GND", "Net1", "VCC", "Net3", "Net4", "Net5", "Net6", "Net7"})
            List->Items().Add(S);
        // Counts in sorted order: GND, Net1, Net2, so this selects Net2 and not the third name
        // added.
        List->SetItemIndex(2);

        auto* Disabled = Place(new TXPTransparentPanel(this), this, "Panel_Disabled", 10, 220, 200, 60);
        Disabled->SetShowBorder(true);
        auto* DisabledEdit = Place(new TXPEdit(this), Disabled, "Edit_Disabled", 8, 8, 150, 21);
        DisabledEdit->SetTransparent(false);
        DisabledEdit->SetText("disabled by its panel");
        // Disables the panel only. The edit on it is painted grey because it looks at its parents
        // as well.
        Disabled->SetEnabled(false);

        auto* Right = Place(new TXPGradientPanel(this), this, "Panel_Right", 220, 10, 330, 270);
        Right->SetGradientStyle(TGradientPanelStyle::gsTopToBottom);
        Right->SetBeginColor(pf::RGB(255, 255, 255));
        Right->SetEndColor(pf::RGB(160, 180, 220));
        auto* LeftRight = Place(new TXPGradientPanel(this), Right, "Panel_LeftRight", 10, 10, 150, 40);
        LeftRight->SetGradientStyle(TGradientPanelStyle::gsLeftToRight);
        LeftRight->SetBeginColor(pf::RGB(200, 40, 40));
        LeftRight->SetEndColor(pf::RGB(40, 40, 200));
        auto* Pins = Place(new TMarvekListBox(this), Right, "List_Pins", 10, 60, 150, 110);
        Pins->SetSorted(true);
        for (const char* S : {"R10", "R2", "R1", "C1", "U1A", "U12"}) Pins->Items().Add(S);
        // The sorted order starts C1, R1, so index 1 is R1.
        Pins->SetItemIndex(1);
        auto* Splitter = Place(new TXPSplitter(this), Right, "Splitter", 170, 10, 4, 160);
        (void)Splitter;
        auto* Flat = Place(new TXPButton(this), Right, "Button_Clear", 180, 10, 80, 24);
        Flat->SetCaption("Clear");
        Flat->ApplyFaceColorScheme();
    }
};

TEST(FlatControlsPng, EveryFlatControlPaintsIntoOnePicture) {
    // The dialog has no owner, so the test itself has to free it at the end.
    auto* D = pf::TComponent::Create<TFlatControlsDialog>(nullptr);
    const std::filesystem::path Out = std::filesystem::absolute("flat_controls.png");
    pf::SaveControlImage(*D, Out.string());
    std::cout << "flat controls picture: " << Out.string() << std::endl;
    // Ends the test if the picture is missing, because file_size throws for a file that does not
    // exist.
    ASSERT_TRUE(std::filesystem::exists(Out));
    // A rough lower limit that catches an empty or nearly blank picture; the content is left to
    // whoever opens the file.
    EXPECT_GT(std::filesystem::file_size(Out), 3000u);
    // Values survive the widgets being made.
    EXPECT_EQ(D->FindComponent<TXPListBox>("List_Nets")->Items().CommaText(),
              "GND,Net1,Net2,Net3,Net4,Net5,Net6,Net7,Net10,VCC");
    EXPECT_EQ(D->FindComponent<TXPSpinEdit>("Spin_Count")->Value(), 42);
    D->Free();
}

}  // namespace
