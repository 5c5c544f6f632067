/*
 * Builds one dialog with many kinds of control, paints it without a display and saves a PNG
 * picture for each of its two tab pages. A namespace constant first switches Qt and the modal
 * forms to unattended running, before main starts the tests. The dialog's constructor then creates
 * the controls, fills them with sample values and nests them in panels, group boxes and tab
 * sheets. The test finds controls by the names given there, so names, page order and sample values
 * in the constructor must stay in step with its checks.
 */
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

using namespace platform;

namespace {

// Every test runs without a display, and modal forms are answered by script even where a
// display exists.
const bool OffscreenSet = [] {
    // The last argument, 0, keeps a QT_QPA_PLATFORM that is already set, so a run can still choose
    // another Qt platform from outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

// A custom control that paints itself through a device context.
class TSwatch : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // The red fill covers the whole control and has to come first, or it would hide the blue one.
    // The brushes are passed to FillRect and not selected, so they can be deleted straight after
    // use. For the 60 by 32 swatch in the dialog the inner rectangle is 15,8,45,24; multiplying by
    // 3 before dividing by 4 matters, as 3 / 4 alone is 0 in integers.
    void Paint(HDC Dc) override {
        HBRUSH Red = CreateSolidBrush(RGB(200, 40, 40));
        RECT R{0, 0, Width(), Height()};
        FillRect(Dc, &R, Red);
        DeleteObject(Red);
        HBRUSH Blue = CreateSolidBrush(RGB(40, 40, 200));
        RECT Inner{Width() / 4, Height() / 4, Width() * 3 / 4, Height() * 3 / 4};
        FillRect(Dc, &Inner, Blue);
        DeleteObject(Blue);
    }
};

// One dialog with every kind of control, laid out as the board editor's dialogs are.
class TAllControlsDialog : public TForm {
public:
    // The dialog is the owner of each control made here, while the parent decides where a control
    // appears. The flat ownership lets FindComponent on the dialog reach controls that sit deep
    // inside pages and group boxes.
    explicit TAllControlsDialog(TComponent* AOwner) : TForm(AOwner) {
        SetName("AllControls");
        SetCaption("Pad Properties");
        BorderStyle = TFormBorderStyle::bsDialog;
        SetBounds(0, 0, 640, 460);
        // Sets name, parent and bounds in one step. The position is relative to the parent:
        // Button_OK at 440,8 is measured from the corner of the bottom panel, not of the dialog.
        auto Place = [this](TControl* C, TWinControl* Parent, const char* Name, Integer L, Integer T, Integer W,
                            Integer H) {
            C->SetName(Name);
            C->SetParent(Parent);
            C->SetBounds(L, T, W, H);
            return C;
        };
        auto* Status = new TStatusBar(this);
        Status->SetName("StatusBar");
        Status->SetParent(this);
        Status->AddPanel().Text = "X:1000mil Y:2000mil";
        Status->Panels(0).Width = 160;
        Status->AddPanel().Text = "Grid: 5mil";
        // The panel texts and the width are assigned directly on the panel objects, so the status
        // bar is told about them once the last edit is done.
        Status->PanelsChanged();

        auto* Bottom = new TPanel(this);
        Bottom->SetName("Panel_Bottom");
        Bottom->SetParent(this);
        // A bottom-aligned panel takes its width from the form but keeps its own height. The
        // buttons end at 8 + 25 = 33 and fit within the 40.
        Bottom->SetHeight(40);
        Bottom->SetAlign(TAlign::alBottom);
        Bottom->BevelOuter = TBevelCut::bvNone;
        auto* Ok = new TButton(this);
        Place(Ok, Bottom, "Button_OK", 440, 8, 85, 25);
        Ok->SetCaption("OK");
        Ok->Default = true;
        Ok->ModalResult = mrOk;
        auto* Cancel = new TBitBtn(this);
        Place(Cancel, Bottom, "Button_Cancel", 535, 8, 85, 25);
        Cancel->SetKind(TBitBtnKind::bkCancel);
        auto* Speed = new TSpeedButton(this);
        Place(Speed, Bottom, "Speed_Lock", 10, 8, 60, 25);
        Speed->SetCaption("Lock");
        // In the VCL model a speed button with group index 0 does not stay pressed, so the group
        // is set before SetDown.
        Speed->GroupIndex = 1;
        Speed->AllowAllUp = true;
        Speed->SetDown(true);

        auto* Pages = new TPageControl(this);
        // The pages end at y = 8 + 372 = 380. With the bottom panel's 40 that leaves 40 of the 460
        // for the status bar and the form's frame.
        Place(Pages, this, "PageControl", 8, 8, 624, 372);
        auto* General = new TTabSheet(this);
        General->SetName("Sheet_General");
        General->SetCaption("General");
        // Sheets join through SetPageControl, and the order of joining gives the page index:
        // General is 0 and Lists is 1, the index the test selects for its second picture.
        General->SetPageControl(Pages);
        auto* Lists = new TTabSheet(this);
        Lists->SetName("Sheet_Lists");
        Lists->SetCaption("Lists");
        Lists->SetPageControl(Pages);

        auto* Group = new TGroupBox(this);
        Place(Group, General, "Group_Size", 8, 8, 290, 150);
        Group->SetCaption("Size and Shape");
        auto* Label = new TLabel(this);
        Place(Label, Group, "Label_X", 10, 24, 60, 16);
        Label->SetCaption("X-Size");
        auto* Edit = new TEdit(this);
        Place(Edit, Group, "Edit_X", 80, 20, 100, 22);
        Edit->SetText("60mil");
        auto* Spin = new TSpinEdit(this);
        Place(Spin, Group, "Spin_Count", 80, 50, 100, 22);
        // The upper limit is set before the value, so 12 is already within range when it arrives.
        Spin->MaxValue = 100;
        Spin->SetValue(12);
        auto* Up = new TUpDown(this);
        Place(Up, Group, "UpDown_Count", 184, 50, 16, 22);
        auto* Combo = new TComboBox(this);
        Place(Combo, Group, "Combo_Shape", 80, 80, 140, 22);
        Combo->Style = TComboBoxStyle::csDropDownList;
        // The items must exist before an index can point at one. Index 1 is "Rectangle", which the
        // test reads back after painting.
        Combo->Items().SetCommaText("Round,Rectangle,Octagonal");
        Combo->SetItemIndex(1);
        auto* Editable = new TComboBox(this);
        Place(Editable, Group, "Combo_Net", 80, 110, 140, 22);
        // The quotes keep "No Net" as one item, since a space also separates items in comma text.
        // This box keeps its default style and gets its value as text, not as an index.
        Editable->Items().SetCommaText("GND,VCC,\"No Net\"");
        Editable->SetText("GND");

        auto* Radio = new TRadioGroup(this);
        Place(Radio, General, "Group_Layer", 308, 8, 300, 90);
        Radio->SetCaption("Layer");
        Radio->Items().SetCommaText("Top,Bottom,Multi-Layer,Mechanical1");
        // Four items in two columns make two rows. Index 2 selects "Multi-Layer".
        Radio->SetColumns(2);
        Radio->SetItemIndex(2);

        auto* Check = new TCheckBox(this);
        Place(Check, General, "Check_Plated", 308, 106, 140, 20);
        Check->SetCaption("&Plated");
        Check->SetChecked(true);
        auto* Grey = new TCheckBox(this);
        Place(Grey, General, "Check_Locked", 458, 106, 140, 20);
        Grey->SetCaption("Locked");
        // The third state is allowed first, and then set, so that the picture shows a greyed box
        // next to the checked one.
        Grey->AllowGrayed = true;
        Grey->SetState(TCheckBoxState::cbGrayed);
        auto* RadioA = new TRadioButton(this);
        Place(RadioA, General, "Radio_Mil", 308, 130, 80, 20);
        RadioA->SetCaption("mil");
        RadioA->SetChecked(true);
        auto* RadioB = new TRadioButton(this);
        Place(RadioB, General, "Radio_Mm", 398, 130, 80, 20);
        RadioB->SetCaption("mm");

        auto* Bevel = new TBevel(this);
        Place(Bevel, General, "Bevel1", 8, 166, 600, 2);
        Bevel->Shape = TBevelShape::bsTopLine;

        auto* Track = new TTrackBar(this);
        Place(Track, General, "Track_Fade", 8, 176, 290, 40);
        // The limits go in before the position, so that 40 already lies inside 10 to 95 when it is
        // set.
        Track->SetMin(10);
        Track->SetMax(95);
        Track->SetPosition(40);
        Track->TickMarks = TTickMark::tmBoth;

        auto* Memo = new TMemo(this);
        Place(Memo, General, "Memo_Query", 308, 176, 300, 70);
        Memo->Lines().Add("InNet('GND')");
        Memo->Lines().Add("And OnLayer('TopLayer')");

        auto* Image = new TImage(this);
        Place(Image, General, "Image", 8, 224, 32, 32);
        Image->SetStandardIcon(TStandardIcon::Information);
        auto* Swatch = new TSwatch(this);
        Place(Swatch, General, "Swatch", 48, 224, 60, 32);
        auto* Inner = new TPanel(this);
        Place(Inner, General, "Panel_Inner", 120, 224, 178, 32);
        Inner->SetCaption("Panel caption");
        Inner->BevelOuter = TBevelCut::bvLowered;

        auto* Tabs = new TTabControl(this);
        Place(Tabs, General, "Tab_View", 308, 254, 300, 80);
        Tabs->Tabs().SetCommaText("Pads,Vias,Tracks");
        // Index 1 makes "Vias" the current tab, so the picture shows a selected tab that is not
        // the first.
        Tabs->SetTabIndex(1);
        auto* TabSet = new TTabSet(this);
        Place(TabSet, General, "TabSet_Layers", 8, 264, 290, 21);
        TabSet->Tabs().SetCommaText("Top,Bottom,Mech1");
        TabSet->SetTabIndex(0);

        auto* Scroll = new TScrollBox(this);
        Place(Scroll, General, "Scroll", 8, 292, 250, 46);
        auto* ScrollLabel = new TLabel(this);
        // The label runs from x = 4 to 404 in a box 250 wide, so it cannot fit without a
        // horizontal bar.
        Place(ScrollLabel, Scroll, "Label_Scroll", 4, 4, 400, 16);
        ScrollLabel->SetCaption("A wide line inside a scroll box that needs a bar");
        auto* Splitter = new TSplitter(this);
        Splitter->SetName("Splitter1");
        Splitter->SetParent(Lists);

        auto* List = new TListBox(this);
        Place(List, Lists, "List_Pins", 8, 8, 200, 150);
        // Sorting is by text and not by number, so the items end up as C1, R1, R10, R2. Index 1 is
        // set after they are filled in and therefore means R1, not the R2 of the input.
        List->SetSorted(true);
        List->Items().SetCommaText("R10,R2,R1,C1");
        List->SetItemIndex(1);
        auto* Checks = new TCheckListBox(this);
        Place(Checks, Lists, "Check_Layers", 220, 8, 200, 150);
        Checks->Items().SetCommaText("TopLayer,BottomLayer,Mid1");
        Checks->SetChecked(0, true);
        auto* Drawn = new TListBox(this);
        Drawn->Style = TListBoxStyle::lbOwnerDrawFixed;
        Drawn->ItemHeight = 20;
        Place(Drawn, Lists, "List_Colours", 432, 8, 180, 150);
        Drawn->Items().SetCommaText("Red,Green,Blue");
        // Draws one row of the list, in the order background, colour swatch, text, as later steps
        // paint over earlier ones. The handler belongs to the list whose pointer it captures, and
        // it asks for the canvas handle anew on each call. The remainder keeps the index inside
        // the three-entry table, so a fourth item would be red again.
        Drawn->OnDrawItem = [Drawn](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
            HDC Dc = Drawn->CanvasHandle();
            const COLORREF Colours[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
            HBRUSH Back = CreateSolidBrush((State & odSelected) ? RGB(200, 200, 255) : RGB(255, 255, 255));
            RECT R = Rect;
            FillRect(Dc, &R, Back);
            DeleteObject(Back);
            HBRUSH Swatch = CreateSolidBrush(Colours[Index % 3]);
            // In a row 20 high the swatch is 20 - 3 - 3 = 14 high and 28 wide. The text starts at
            // 36, which leaves a gap of 6.
            RECT S{Rect.Left + 2, Rect.Top + 3, Rect.Left + 30, Rect.Bottom - 3};
            FillRect(Dc, &S, Swatch);
            DeleteObject(Swatch);
            // Without this the text would be drawn on a box in the background colour and cover the
            // highlight of a selected row.
            SetBkMode(Dc, TRANSPARENT);
            TextOut(Dc, Rect.Left + 36, Rect.Top + 2, Drawn->Items()[Index]);
        };
        // Selects "Blue", so that the picture also contains a row drawn through the odSelected
        // branch.
        Drawn->SetItemIndex(2);

        auto* Menu = new TPopupMenu(this);
        Menu->SetName("Popup");
        auto* Item = new TMenuItem(this);
        Item->Caption = "&Copy";
        Menu->Items()->Add(Item);
        Edit->SetPopupMenu(Menu);
    }
};

TEST(DialogPng, EveryControlKindPaintsIntoOnePicture) {
    // The dialog has no owner, so the test must free it itself at the end.
    auto* D = TComponent::Create<TAllControlsDialog>(nullptr);
    // The pictures go to the working folder and are not removed, so they can be looked at after
    // the run.
    const std::filesystem::path Out = std::filesystem::absolute("dialog_all_controls.png");
    SaveControlImage(*D, Out.string());
    std::cout << "dialog picture: " << Out.string() << std::endl;
    // This stops the test when the file is missing, because file_size would throw on it.
    ASSERT_TRUE(std::filesystem::exists(Out));
    // An empty picture would exist too; the lower limit on the size asks for some painted content.
    EXPECT_GT(std::filesystem::file_size(Out), 5000u);
    // The second page shows too once selected.
    D->FindComponent<TPageControl>("PageControl")->SetActivePageIndex(1);
    const std::filesystem::path Out2 = std::filesystem::absolute("dialog_all_controls_lists.png");
    SaveControlImage(*D, Out2.string());
    std::cout << "dialog picture: " << Out2.string() << std::endl;
    EXPECT_TRUE(std::filesystem::exists(Out2));
    // Controls keep their values with the widgets made.
    EXPECT_EQ(D->FindComponent<TComboBox>("Combo_Shape")->Text(), "Rectangle");
    EXPECT_EQ(D->FindComponent<TListBox>("List_Pins")->Items().CommaText(), "C1,R1,R10,R2");
    // A folder that does not exist has to surface as an exception and not as a picture that is
    // silently lost.
    EXPECT_THROW(SaveControlImage(*D, "/nonexistent-folder/x.png"), EInOutError);
    D->Free();
}

}  // namespace
