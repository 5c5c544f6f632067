/*
 * Runs the columns editor form against a panel's column set for tracks and vias. Load takes the
 * panel's set into a working set, the tests press buttons and menu items through their handlers,
 * and then compare the two tree lists with that working set. The modal tests go through
 * RunColumnsEditor with scripted answers, which shows when the panel's own set is changed. The
 * global attribute table has to be filled for as long as a form exists.
 */
#include "panels/ColumnsEditor.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {
namespace {

constexpr TObjectKind Via = 3, Track = 4;

std::vector<std::string> Rows(platform::TTreeList& List) {
    std::vector<std::string> R;
    for (Integer I = 0; I < List.Count(); ++I) R.push_back(List.Items(I)->Values(0));
    return R;
}

class ColumnsEditorTest : public ::testing::Test {
protected:
    ColumnsEditorTest() {
        // Filled before the display modes are applied and the form is created, since both work
        // with the attributes it describes.
        FillExploreAdapterTable();
        Kinds.set(Track), Kinds.set(Via);
        Panel.ApplyDisplayModes(Kinds);
        Form.reset(platform::TComponent::Create<TColumnsEditor_Form>(nullptr, Kinds));
    }
    ~ColumnsEditorTest() override {
        // Members are destroyed after this body, so the form is dropped by hand; otherwise it
        // would outlive the table freed below. Resetting the script keeps unused answers out of
        // the next test.
        Form.reset();
        platform::TModalScript::Instance().Reset();
        FreeExploreAdapterTable();
    }
    // Finds a row by its caption and gives null when the attribute is not listed. Callers use the
    // result unchecked, so the attribute's group must be shown first.
    platform::TTreeListNode* AttributeRow(Integer Id) {
        platform::TTreeList& L = Form->TreeList_Attributes();
        for (Integer R = 0; R < L.Count(); ++R)
            if (L.Items(R)->Values(0) == ExploreAttributeCaptions(Id)) return L.Items(R);
        return nullptr;
    }
    // The result -1 matches no group index, so a caption that is not found makes the tick of that
    // group count as unexpected.
    int GroupOf(const char* Caption) {
        for (int G = 0; G < TColumnsEditor_Form::KindGroupCount; ++G)
            if (Form->KindItem(G).Caption == Caption) return G;
        return -1;
    }

    TExploreKindSet Kinds;
    TAttributeColumnSet Panel;
    std::unique_ptr<TColumnsEditor_Form, platform::TComponentDeleter> Form;
};

TEST_F(ColumnsEditorTest, OpensOnThePresentKinds) {
    Form->Load(Panel);
    for (int G = 0; G < TColumnsEditor_Form::KindGroupCount; ++G)
        EXPECT_EQ(Form->KindItem(G).Checked(), G == GroupOf("Track Attributes") || G == GroupOf("Via Attributes"));
    EXPECT_TRUE(Form->MenuItem_ShowUsed().Checked());
    EXPECT_EQ(Form->CheckBox_ShowAll().State(), platform::TCheckBoxState::cbUnchecked);
    // Attributes that both kinds have are listed once, hence the union and not the sum of the two
    // counts.
    ExploreAttributeSet Union = ExploreAttributeSets(Track);
    Union |= ExploreAttributeSets(Via);
    EXPECT_EQ(Form->TreeList_Attributes().Count(), Union.Count());
    EXPECT_EQ(Rows(Form->TreeList_Columns()).front(), "Object Kind");
    EXPECT_FALSE(Form->Button_MoveUp().Enabled());  // the first column cannot go up

    // A column outside the kinds opens the editor on every group.
    Panel.Column(ea::Rotation).DisplayMode = DisplayShow;
    Panel.ShowColumn(ea::Rotation);
    Form->Load(Panel);
    EXPECT_TRUE(Form->MenuItem_ShowAll().Checked());
    EXPECT_EQ(Form->CheckBox_ShowAll().State(), platform::TCheckBoxState::cbChecked);
    EXPECT_EQ(Form->TreeList_Attributes().Count(), ExploreAttributeCount);

    // No group ticked: an empty attribute list, the visible columns unchanged.
    const std::vector<std::string> Visible = Rows(Form->TreeList_Columns());
    Form->MenuItem_HideAllClick();
    EXPECT_TRUE(Form->MenuItem_HideAll().Checked());
    EXPECT_EQ(Form->TreeList_Attributes().Count(), 0);
    EXPECT_EQ(Rows(Form->TreeList_Columns()), Visible);
}

TEST_F(ColumnsEditorTest, DisplayModesShowAndHideAtOnce) {
    Form->Load(Panel);
    platform::TTreeList& Attributes = Form->TreeList_Attributes();
    // Leaves X1 chosen by focus alone and the other two by selection, so hiding all three proves
    // that both ways are honoured.
    Attributes.ClearSelection();
    Attributes.SetFocusedNode(AttributeRow(ea::X1));  // the focused row counts too
    for (Integer Id : {ea::Y1, ea::Layer}) AttributeRow(Id)->SetSelected(true);
    Form->SetDisplayModeOfChosenRows(DisplayHide);
    for (Integer Id : {ea::X1, ea::Y1, ea::Layer}) EXPECT_EQ(Form->Working().IndexOfVisible(Id), -1);
    EXPECT_EQ(Form->TreeList_Columns().Count(), Form->Working().VisibleCount());

    // "Show" on an attribute neither kind has adds it at the end.
    Form->MenuItem_ShowAllClick();
    Attributes.ClearSelection();
    // Rotation has a row now because all groups are shown; with the track and via groups alone the
    // lookup would give null.
    Attributes.SetFocusedNode(AttributeRow(ea::Rotation));
    Form->SetDisplayModeOfChosenRows(DisplayShow);
    EXPECT_EQ(Rows(Form->TreeList_Columns()).back(), "Rotation");

    // Down and up move the focused column and keep it focused.
    platform::TTreeList& Columns = Form->TreeList_Columns();
    Columns.SetFocusedNode(Columns.Items(0));
    Form->Button_MoveDownClick();
    EXPECT_EQ(Rows(Columns)[1], "Object Kind");
    EXPECT_EQ(Columns.FocusedNode()->Index(), 1);
    // The working set has to move with the list, or OK would hand back the old order.
    EXPECT_EQ(ExploreAttributeCaptions(Form->Working().VisibleColumn(1)->AttributeId), "Object Kind");
    Form->Button_MoveUpClick();
    EXPECT_EQ(Rows(Columns)[0], "Object Kind");
    // Taking row 0 out shifts the rest up: A, B, C becomes B, C, A, so the dropped column ends at
    // index 2.
    Form->DropColumnRow(0, 2);  // dropped on a row below: after it
    EXPECT_EQ(Rows(Columns)[2], "Object Kind");

    // Default: automatic modes and the derived columns again.
    Form->Button_SetDefaultsClick();
    // A fresh set with the same kinds gives the expected result, so the test does not depend on a
    // fixed number of columns.
    TAttributeColumnSet Derived;
    Derived.ApplyDisplayModes(Kinds);
    EXPECT_EQ(Form->Working().VisibleCount(), Derived.VisibleCount());
    EXPECT_EQ(Form->Working().IndexOfVisible(ea::Rotation), -1);
}

// OK copies the working set back; Cancel and OK with no column leave the panel's set alone.
TEST_F(ColumnsEditorTest, OnlyOkChangesThePanelsColumns) {
    const Integer Before = Panel.VisibleCount();
    // The answer is queued before the form opens: the action runs on the open form and then the
    // named button closes it.
    platform::TModalScript::Instance().Answer({.Form = "ColumnsEditor_Form",
                                               .Action =
                                                   [](platform::TCustomForm& F) {
                                                       auto& E = static_cast<TColumnsEditor_Form&>(F);
                                                       E.TreeList_Attributes().SetFocusedNode(nullptr);
                                                       // The change goes to the working set alone;
                                                       // FillColumnList then brings the visible list into
                                                       // line with it.
                                                       E.Working().HideColumn(ea::Layer);
                                                       E.FillColumnList();
                                                   },
                                               .Button = "Cancel_Button"});
    EXPECT_FALSE(RunColumnsEditor(Panel, Kinds));
    EXPECT_EQ(Panel.VisibleCount(), Before);

    platform::TModalScript::Instance().Answer({.Form = "ColumnsEditor_Form",
                                               .Action =
                                                   [](platform::TCustomForm& F) {
                                                       auto& E = static_cast<TColumnsEditor_Form&>(F);
                                                       E.Working().HideColumn(ea::Layer);
                                                       E.FillColumnList();
                                                   },
                                               .Button = "OK_Button"});
    EXPECT_TRUE(RunColumnsEditor(Panel, Kinds));
    EXPECT_EQ(Panel.IndexOfVisible(ea::Layer), -1);

    // Old messages are cleared so that the last one can only come from this CloseQuery. The form
    // is not run modally here, so the result of the OK button is set by hand.
    platform::ClearMessageTranscript();
    Form->Load(Panel);
    Form->Working().ClearVisible();
    Form->FillColumnList();
    Form->SetModalResult(platform::mrOk);
    EXPECT_FALSE(Form->CloseQuery());
    // Stops the test here if there is no message, because back() on an empty list is undefined.
    ASSERT_FALSE(platform::MessageTranscript().empty());
    EXPECT_EQ(platform::MessageTranscript().back().Text, TColumnsEditor_Form::EmptyError);
}

}  // namespace
}  // namespace trazelle
